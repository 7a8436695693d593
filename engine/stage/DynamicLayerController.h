// The script's layer animations: numbered tasks of one animation manager
// bound to layers by id. It keeps the pictures of image-switching tasks
// loaded, drops the tasks of a layer before the layer goes, and keeps the
// running state in the game context as the record "DLC2", so that a loaded
// game goes on with its animations where they were. UI thread only.
#pragma once

#include "baselib/anim/AnimationManager.h"
#include "baselib/anim/AnimationTaskParam.h"
#include "engine/script/ContextHolder.h"
#include "engine/stage/ManagedLayerDeleteListener.h"

#include <memory>
#include <utility>
#include <vector>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {

class LayerManager;
class XekReader;

class DynamicLayerController : public ContextHolder, public ManagedLayerDeleteListener {
public:
    struct TaskDescription {
        int layerId = 0;
        bool preloadImages = true;
        zolib2::AnimationTaskParam param{nullptr, 0, 0, 0};
    };

    // Registers itself as a delete listener of the layer manager, which
    // must outlive it.
    DynamicLayerController(LayerManager* layers, const XekReader* reader);

    // Binds the task to the layer's attributes, replacing any task of that
    // id. False (nothing changes) when the layer is absent or has none.
    bool addTask(int id, const TaskDescription& description);
    void removeTask(int id);
    // The tasks whose ids lie in first..last; nothing when first > last.
    void removeTaskRange(int first, int last);
    void removeTasksOfLayer(int layerId);
    void clearTasks();
    void startTask(int id);
    void stopTask(int id, bool applyFinal, bool startChained);
    void chainTask(int id, int nextId);
    bool hasTask(int id) const { return manager_.hasTask(id); }
    int getFinishCount(int id) const { return manager_.getFinishCount(id); }
    // The ids of the tasks in first..last, ascending.
    std::vector<int> taskIdsIn(int first, int last) const;

    void layerDeleted(int id, ManagedLayer* layer) override;

    zolib2::AnimationManager& getAnimationManager() { return manager_; }
    // The pictures held for the task.
    int getPreloadedImageCount(int id) const;

    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // The whole record is read before anything changes, so a broken one
    // leaves the running tasks alone. Tasks of layers that no longer exist
    // are dropped.
    bool load(zolib2::InputStream& in) override;

private:
    void removeTasksOfTarget(const zolib2::AnimationTargetElement* target);
    void dropImages(int id);

    zolib2::AnimationManager manager_;
    LayerManager* layers_;
    const XekReader* reader_;
    std::vector<std::pair<int, std::shared_ptr<zolib2::Image>>> preloadedImages_;
};

} // namespace qor
