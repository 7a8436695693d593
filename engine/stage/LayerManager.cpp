/*
 * Holds the layers in a map by id, plus reverse maps from layer, component and animation target
 * back to the id; addLayer fills all of them and remove clears them. Every removal, single, by
 * range, by kind or by reset, ends in remove, which tells the delete listeners before it drops the
 * entries. Those listeners may call back into the manager, so the removing loops carry an id from
 * step to step instead of an iterator. save writes the non-global layers in ascending id order,
 * and load reads them back in that order and links parents at the end.
 */
#include "engine/stage/LayerManager.h"

#include "baselib/anim/AnimationTargetElement.h"
#include "baselib/loop/ListenerVector.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "baselib/ui/Component.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qor {
namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("LayM");
constexpr std::uint32_t Version = 0;

} // namespace

LayerManager::LayerManager() = default;

// Releases every layer without telling the listeners: they go with the
// engine. A component's destructor takes it out of the tree and frees its
// children, so the order does not matter.
LayerManager::~LayerManager() = default;

void LayerManager::addLayerType(std::shared_ptr<ManagedLayerType> type)
{
    if (!type)
        return;
    // Read out beforehand, because the pointer is moved into the map by the same call that needs
    // the name as key.
    const std::string name = type->typeName();
    types_.emplace(name, std::move(type));
}

bool LayerManager::addLayer(int id, std::shared_ptr<ManagedLayer> layer, bool global)
{
    if (!layer || layers_.count(id))
        return false;
    // Kept because `layer` is moved away on the next line, while the reverse maps still need the
    // plain pointer.
    ManagedLayer* raw = layer.get();
    layers_.emplace(id, std::make_shared<LayerInfo>(LayerInfo{id, std::move(layer), global}));
    idByLayer_[raw] = id;
    // remove asks the layer for its component and target again to find these keys, so a layer must
    // return the same two pointers for as long as it is registered. A layer without one of them is
    // still registered, just not findable that way.
    if (zolib2::Component* component = raw->getComponent())
        idByComponent_[component] = id;
    if (zolib2::AnimationTargetElement* target = raw->getAnimationTarget())
        idByTarget_[target] = id;
    return true;
}

std::shared_ptr<ManagedLayer> LayerManager::getLayer(int id) const
{
    auto it = layers_.find(id);
    return it == layers_.end() ? nullptr : it->second->layer;
}

zolib2::Component* LayerManager::getLayerComponent(int id) const
{
    auto it = layers_.find(id);
    return it == layers_.end() ? nullptr : it->second->layer->getComponent();
}

bool LayerManager::isGlobalLayer(int id) const
{
    auto it = layers_.find(id);
    return it != layers_.end() && it->second->global;
}

// A null component counts as not found, so save can pass in the parent of a component that has
// none. On false `out` is left as it was.
bool LayerManager::findIdByComponent(const zolib2::Component* component, int* out) const
{
    auto it = component ? idByComponent_.find(component) : idByComponent_.end();
    if (it == idByComponent_.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

bool LayerManager::findIdByAnimationTarget(const zolib2::AnimationTargetElement* target, int* out) const
{
    auto it = target ? idByTarget_.find(target) : idByTarget_.end();
    if (it == idByTarget_.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

bool LayerManager::attachToLayer(zolib2::Component* child, int parentId)
{
    if (!child)
        return false;
    zolib2::Component* parent = getLayerComponent(parentId);
    // Under itself or a descendant the tree would become a loop.
    if (parent && child->subtreeContains(parent))
        return false;
    if (zolib2::Component* old = child->getParent())
        old->removeChild(child);
    if (!parent)
        return false;
    parent->addChild(child);
    return true;
}

std::shared_ptr<ManagedLayer> LayerManager::createLayerOfType(const std::string& typeName)
{
    auto it = types_.find(typeName);
    if (it == types_.end())
        return nullptr;
    return std::shared_ptr<ManagedLayer>(it->second->create());
}

std::shared_ptr<ManagedLayer> LayerManager::createLayer(const std::string& typeName, int id, int parentId,
                                                        bool global, bool replace)
{
    if (replace) {
        // The old holder goes before the kind and the parent are looked up, so a null result can
        // still leave the id free. A script layer asking for -1 while the stage holds it removes
        // nothing here, and addLayer then refuses the id.
        auto it = layers_.find(id);
        if (it != layers_.end() && (global || !it->second->global))
            remove(it);
    }
    std::shared_ptr<ManagedLayer> layer = createLayerOfType(typeName);
    if (!layer)
        return nullptr;
    // Null for an unknown parent id and also for a parent layer that has no component; neither can
    // take a child.
    zolib2::Component* parent = getLayerComponent(parentId);
    if (!parent)
        return nullptr;
    if (zolib2::Component* component = layer->getComponent())
        parent->addChild(component);
    // A layer that cannot be registered is dropped, and its destructor takes
    // it out of the tree again.
    if (!addLayer(id, layer, global))
        return nullptr;
    return layer;
}

void LayerManager::remove(LayerMap::iterator it)
{
    // This share keeps the layer alive while the listeners run and until its entries are gone from
    // the maps.
    const std::shared_ptr<LayerInfo> info = it->second;
    const int id = info->id;
    ManagedLayer* layer = info->layer.get();
    // A listener removing the same layer again is not told twice.
    if (std::find(removing_.begin(), removing_.end(), layer) != removing_.end())
        return;
    removing_.push_back(layer);
    // A copy, so that a listener registering another one does not disturb the loop; the newcomer
    // hears of the next removal.
    const std::vector<ManagedLayerDeleteListener*> listeners = deleteListeners_;
    for (ManagedLayerDeleteListener* listener : listeners)
        listener->layerDeleted(id, layer);
    std::erase(removing_, layer);
    // A listener may have removed it already.
    it = layers_.find(id);
    if (it == layers_.end() || it->second != info)
        return;
    // The reverse maps are keyed by plain pointers, so their entries go while the layer still
    // exists and can name its component and target.
    if (zolib2::AnimationTargetElement* target = layer->getAnimationTarget())
        idByTarget_.erase(target);
    if (zolib2::Component* component = layer->getComponent())
        idByComponent_.erase(component);
    idByLayer_.erase(layer);
    layers_.erase(it);
    // `info` holds the last share of the layer here, so it is destroyed with
    // the maps already consistent.
}

void LayerManager::removeLayer(int id, bool keepGlobal)
{
    auto it = layers_.find(id);
    if (it == layers_.end() || (keepGlobal && it->second->global))
        return;
    remove(it);
}

void LayerManager::removeRange(int first, int last, bool keepGlobal)
{
    // Walks the registered ids, not every number of the range: a script may
    // name the whole int range.
    auto it = layers_.lower_bound(first);
    // With ids -1, 2, 5 and 9, the range 0 to 6 starts at 2, moves to 5 and ends on reaching 9.
    // When first is greater than last, the first id found is already beyond last and nothing is
    // removed.
    while (it != layers_.end() && it->first <= last) {
        // Saved before remove, which invalidates the iterator. Going on from the number also moves
        // past a layer that was skipped or that is just being removed further up the call stack.
        const int id = it->first;
        const bool skip = keepGlobal && it->second->global;
        if (!skip)
            remove(it);
        if (id == last)
            break;
        it = layers_.upper_bound(id);
    }
}

void LayerManager::removeByType(const char* typeName, bool keepGlobal)
{
    // The text is compared again at each layer, so the caller must keep it readable for the whole
    // walk, also while layers are being destroyed.
    if (!typeName)
        return;
    auto it = layers_.begin();
    while (it != layers_.end()) {
        const int id = it->first;
        const LayerInfo& info = *it->second;
        if (!(keepGlobal && info.global) && std::strcmp(info.layer->typeName(), typeName) == 0)
            remove(it);
        it = layers_.upper_bound(id);
    }
}

void LayerManager::addDeleteListener(ManagedLayerDeleteListener* listener)
{
    zolib2::addListenerOnce(deleteListeners_, listener);
}

bool LayerManager::reset()
{
    auto it = layers_.begin();
    while (it != layers_.end()) {
        const int id = it->first;
        // Restarting behind the id just handled copes with listeners that remove other script
        // layers in the meantime.
        if (!it->second->global)
            remove(it);
        it = layers_.upper_bound(id);
    }
    return true;
}

void LayerManager::save(zolib2::OutputStream& out)
{
    // The count precedes the entries in the record, so it is taken in a pass of its own. Both
    // passes must leave out the same layers, or load would read too few or too many entries.
    std::uint32_t count = 0;
    for (const auto& [id, info] : layers_)
        if (!info->global)
            ++count;
    zolib2::writeInt32(out, Tag);
    zolib2::writeInt32(out, Version);
    zolib2::writeInt32(out, count);
    for (const auto& [id, info] : layers_) {
        if (info->global)
            continue;
        ManagedLayer& layer = *info->layer;
        zolib2::writeInt32(out, static_cast<std::uint32_t>(id));
        zolib2::writeString(out, layer.typeName());
        // A component whose parent is not a registered layer is stored with flag 0. One below the
        // stage gets flag 1 and parent id -1, which is written as 4294967295 and cast back to -1
        // by load.
        int parentId = 0;
        const zolib2::Component* component = layer.getComponent();
        const bool hasParent = component && findIdByComponent(component->getParent(), &parentId);
        zolib2::writeInt32(out, hasParent ? 1 : 0);
        zolib2::writeInt32(out, hasParent ? static_cast<std::uint32_t>(parentId) : 0);
        // No length precedes the layer's own data, so restore must consume exactly what save
        // wrote, or the next entry is read out of step.
        layer.save(out);
    }
}

// Nothing is cleared here: layers already registered keep their ids, and entries of the record
// with the same ids are dropped. When a later entry fails, the earlier ones stay registered but
// not yet attached.
bool LayerManager::load(zolib2::InputStream& in)
{
    std::uint32_t tag = 0, version = 0, count = 0;
    if (!zolib2::readInt32(in, &tag) || tag != Tag || !zolib2::readInt32(in, &version) ||
        version != Version || !zolib2::readInt32(in, &count))
        return false;
    std::vector<std::pair<zolib2::Component*, int>> parents;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0, hasParent = 0, parentId = 0;
        std::string typeName;
        if (!zolib2::readInt32(in, &id) || !zolib2::readString(in, &typeName, zolib2::MaxSavedStringLength) ||
            !zolib2::readInt32(in, &hasParent) || !zolib2::readInt32(in, &parentId))
            return false;
        auto type = types_.find(typeName);
        if (type == types_.end())
            return false;
        // The layer's data is consumed before its id is tested, so even a dropped entry leaves the
        // stream at the start of the next one.
        std::shared_ptr<ManagedLayer> layer(type->second->restore(in));
        if (!layer)
            return false;
        // An id already present (a damaged file) drops the entry.
        if (!addLayer(static_cast<int>(id), layer, false))
            continue;
        if (zolib2::Component* component = layer->getComponent(); component && hasParent != 0)
            parents.emplace_back(component, static_cast<int>(parentId));
    }
    // Parents may also be global layers, which are not in the record and must be registered by
    // now; a layer whose parent is absent is left as restore made it.
    for (const auto& [component, parentId] : parents)
        if (getLayerComponent(parentId))
            attachToLayer(component, parentId);
    return true;
}

} // namespace qor
