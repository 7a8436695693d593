// The registry of every layer by integer id: the script's layers (0 and up)
// and the stage's global layers (-1 the stage, -2 the message frame, -3 the
// graphic plane). It makes layers of a named kind, finds a layer back from
// its component or its animation target, attaches layers to each other in
// the component tree, removes them singly, by id range or by kind after
// telling its delete listeners, and keeps the script's layers in the game
// context as the record "LayM". UI thread only.
#pragma once

#include "engine/script/ContextHolder.h"
#include "engine/stage/ManagedLayer.h"
#include "engine/stage/ManagedLayerDeleteListener.h"
#include "engine/stage/ManagedLayerType.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class AnimationTargetElement;
class Component;
} // namespace zolib2

namespace qor {

class LayerManager : public ContextHolder {
public:
    static constexpr int ScreenLayerId = -1;
    static constexpr int FrameLayerId = -2;
    static constexpr int GraphLayerId = -3;

    struct LayerInfo {
        int id;
        std::shared_ptr<ManagedLayer> layer;
        // Made by the environment: survives resets, never saved, and kept
        // from the script's removal commands.
        bool global;
    };

    LayerManager();
    ~LayerManager() override;
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // A name already registered keeps its first type.
    void addLayerType(std::shared_ptr<ManagedLayerType> type);

    // False (nothing changes) for a null layer or an id already taken.
    bool addLayer(int id, std::shared_ptr<ManagedLayer> layer, bool global);
    bool addGlobalLayer(int id, std::shared_ptr<ManagedLayer> layer)
    {
        return addLayer(id, std::move(layer), true);
    }
    bool addScriptLayer(int id, std::shared_ptr<ManagedLayer> layer)
    {
        return addLayer(id, std::move(layer), false);
    }

    std::shared_ptr<ManagedLayer> getLayer(int id) const;
    zolib2::Component* getLayerComponent(int id) const;
    bool isGlobalLayer(int id) const;
    // `out` may be null.
    bool findIdByComponent(const zolib2::Component* component, int* out) const;
    bool findIdByAnimationTarget(const zolib2::AnimationTargetElement* target, int* out) const;

    // Moves the child under the parent layer's component. The child is taken
    // from its old parent first and stays detached when the parent is absent
    // (false). A parent inside the child's own subtree is refused and nothing
    // changes (false).
    bool attachToLayer(zolib2::Component* child, int parentId);

    // Null for a name that is not registered.
    std::shared_ptr<ManagedLayer> createLayerOfType(const std::string& typeName);
    // Makes a layer, attaches it to the parent layer and registers it; with
    // `replace` a layer holding the id goes first (a global one only when
    // the new layer is global too). Null when the kind or the parent is
    // unknown or the id is still taken.
    std::shared_ptr<ManagedLayer> createLayer(const std::string& typeName, int id, int parentId, bool global,
                                              bool replace);

    // Nothing for an absent id, nor for a global layer while keepGlobal is true.
    void removeLayer(int id, bool keepGlobal);
    // Every layer from first to last inclusive; nothing when first > last.
    void removeRange(int first, int last, bool keepGlobal);
    // Every layer whose typeName equals the name byte for byte; null: nothing.
    void removeByType(const char* typeName, bool keepGlobal);

    // Not owned; told in registration order, once each.
    void addDeleteListener(ManagedLayerDeleteListener* listener);

    const std::map<int, std::shared_ptr<LayerInfo>>& getLayers() const { return layers_; }

    // Removes every script layer, leaving the global ones.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // Every layer of the record is registered before any is attached, so
    // parents may come in any order. An unknown kind fails the load: its
    // chunk could not be passed over.
    bool load(zolib2::InputStream& in) override;

private:
    using LayerMap = std::map<int, std::shared_ptr<LayerInfo>>;

    void remove(LayerMap::iterator it);

    LayerMap layers_;
    std::map<const ManagedLayer*, int> idByLayer_;
    std::map<const zolib2::Component*, int> idByComponent_;
    std::map<const zolib2::AnimationTargetElement*, int> idByTarget_;
    std::map<std::string, std::shared_ptr<ManagedLayerType>> types_;
    std::vector<ManagedLayerDeleteListener*> deleteListeners_;
    // Layers whose listeners are being told.
    std::vector<const ManagedLayer*> removing_;
};

} // namespace qor
