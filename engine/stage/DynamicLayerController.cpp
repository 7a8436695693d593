/*
 * Keeps numbered animation tasks that change layer attributes. addTask turns a layer id into the
 * layer's animation target and gives the task to manager_, while preloadedImages_ holds pictures
 * under the same task id; removal has to clear both. Tasks point at their targets directly, so the
 * controller listens for deleted layers and drops the tasks aimed at them. save writes the tasks
 * with a reference time, and load rebuilds them through addTask, shifts their start times to the
 * present clock and links the chains last.
 */
#include "engine/stage/DynamicLayerController.h"

#include "baselib/anim/AnimationTask.h"
#include "baselib/image/Image.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/XekReader.h"
#include "engine/stage/LayerAttributes.h"
#include "engine/stage/LayerManager.h"

#include <algorithm>
#include <cstring>

namespace qor {
namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("DLC2");

using zolib2::readInt32;
using zolib2::writeInt32;

// Copies the bit pattern, so the value comes back exactly. The low half goes first: 1.0, which is
// 0x3FF0000000000000, is written as 0 and then 0x3FF00000.
void writeDouble(zolib2::OutputStream& out, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    writeInt32(out, static_cast<std::uint32_t>(bits));
    writeInt32(out, static_cast<std::uint32_t>(bits >> 32));
}

bool readDouble(zolib2::InputStream& in, double* value)
{
    std::uint32_t low = 0, high = 0;
    if (!readInt32(in, &low) || !readInt32(in, &high))
        return false;
    const std::uint64_t bits = std::uint64_t(high) << 32 | low;
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

// Read one by one: every entry costs at least four bytes, so a count larger
// than the record runs out of bytes instead of reserving memory.
bool readInts(zolib2::InputStream& in, std::vector<int>& out)
{
    std::uint32_t count = 0;
    if (!readInt32(in, &count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        int value = 0;
        if (!readInt32(in, &value))
            return false;
        out.push_back(value);
    }
    return true;
}

// The count goes first, as readInts expects it.
void writeInts(zolib2::OutputStream& out, const std::vector<int>& values)
{
    writeInt32(out, static_cast<std::uint32_t>(values.size()));
    for (int value : values)
        writeInt32(out, static_cast<std::uint32_t>(value));
}

// One task of the record as it was saved.
struct SavedTask {
    int id = 0;
    DynamicLayerController::TaskDescription description;
    int finishCount = 0;
    // 2 is running, 1 is waiting and 0 is neither, as save writes it.
    std::uint32_t state = 0;
    // On the clock of the session that saved it; it means something only beside the record's save
    // time.
    std::uint32_t startTime = 0;
    int baseValue = 0;
    std::vector<int> chainedIds;
};

// Reads the fields in the order save writes them, so a field added or moved in one has to be added
// or moved in the other. A false return can leave d half filled; load then throws the whole task
// away.
bool readParam(zolib2::InputStream& in, const XekReader* reader, DynamicLayerController::TaskDescription& d)
{
    zolib2::AnimationTaskParam& p = d.param;
    std::uint32_t startFromCurrent = 0, valueCount = 0;
    if (!readInt32(in, &p.delay) || !readInt32(in, &p.duration) || !readInt32(in, &p.endMode) ||
        !readInt32(in, &p.absolute) || !readInt32(in, &p.functionType) || !readInt32(in, &d.layerId) ||
        !readInt32(in, &p.attribute) || !readInt32(in, &startFromCurrent) || !readInt32(in, &valueCount))
        return false;
    p.startFromCurrent = startFromCurrent != 0;
    for (std::uint32_t i = 0; i < valueCount; ++i) {
        int value = 0;
        // The attribute was read before the values because it decides their form: pictures are
        // stored as resource references, other values as plain integers.
        const bool ok = p.attribute == LayerAttribute::Image ? readResourceReference(in, &value, reader)
                                                             : readInt32(in, &value);
        if (!ok)
            return false;
        p.values.push_back(value);
    }
    std::uint32_t keyCount = 0;
    if (!readInts(in, p.times) || !readInt32(in, &keyCount))
        return false;
    for (std::uint32_t i = 0; i < keyCount; ++i) {
        zolib2::AnimationSplineKey key;
        if (!readDouble(in, &key.k0) || !readDouble(in, &key.k1) || !readDouble(in, &key.k2) ||
            !readDouble(in, &key.k3))
            return false;
        // No command makes such a key: the record is damaged.
        if (!key.isFinite())
            return false;
        p.keys.push_back(key);
    }
    return true;
}

bool readTask(zolib2::InputStream& in, const XekReader* reader, SavedTask& task)
{
    // The && chain fixes the reading order and stops at the first part that fails.
    return readInt32(in, &task.id) && readParam(in, reader, task.description) &&
           readInt32(in, &task.finishCount) && readInt32(in, &task.state) && readInt32(in, &task.startTime) &&
           readInt32(in, &task.baseValue) && readInts(in, task.chainedIds);
}

} // namespace

DynamicLayerController::DynamicLayerController(LayerManager* layers, const XekReader* reader)
    : layers_(layers), reader_(reader)
{
    // Tasks hold plain pointers to their targets; layerDeleted uses this notice to remove them
    // when a layer goes.
    layers_->addDeleteListener(this);
}

// Returns false and changes nothing when the layer id is unknown or the layer has no animation
// target. The caller's description is left alone: the target and the clamped times go into a copy.
bool DynamicLayerController::addTask(int id, const TaskDescription& description)
{
    std::shared_ptr<ManagedLayer> layer = layers_->getLayer(description.layerId);
    zolib2::AnimationTargetElement* target = layer ? layer->getAnimationTarget() : nullptr;
    if (!target)
        return false;
    zolib2::AnimationTaskParam param = description.param;
    param.target = target;
    // A negative span would put the task's end before its start.
    param.delay = std::max(param.delay, 0);
    param.duration = std::max(param.duration, 0);
    manager_.addTask(id, param);
    // Pictures kept for an earlier task with this id are let go, even if the new task preloads
    // none.
    dropImages(id);
    // Each value that yields a picture adds one entry, which keeps the picture in memory until the
    // task id is dropped. Values without a picture are passed over.
    if (param.attribute == LayerAttribute::Image && description.preloadImages)
        for (int value : param.values)
            if (std::shared_ptr<zolib2::Image> image = getImageResource(reader_, value))
                preloadedImages_.emplace_back(id, std::move(image));
    return true;
}

void DynamicLayerController::removeTask(int id)
{
    manager_.removeTask(id);
    dropImages(id);
}

// Both ends belong to the range. With tasks 3, 7 and 12, the range 5..12 gives 7 and 12. The ids
// are returned as a copy, so the caller may remove tasks while walking them.
std::vector<int> DynamicLayerController::taskIdsIn(int first, int last) const
{
    std::vector<int> ids;
    if (first > last)
        return ids;
    const auto& tasks = manager_.getTasks();
    for (auto it = tasks.lower_bound(first); it != tasks.end() && it->first <= last; ++it)
        ids.push_back(it->first);
    return ids;
}

void DynamicLayerController::removeTaskRange(int first, int last)
{
    // Only ids that hold a task can have anything to remove, so the walk
    // follows the tasks rather than every number of the range.
    for (int id : taskIdsIn(first, last))
        removeTask(id);
}

void DynamicLayerController::removeTasksOfLayer(int layerId)
{
    std::shared_ptr<ManagedLayer> layer = layers_->getLayer(layerId);
    if (zolib2::AnimationTargetElement* target = layer ? layer->getAnimationTarget() : nullptr)
        removeTasksOfTarget(target);
}

void DynamicLayerController::removeTasksOfTarget(const zolib2::AnimationTargetElement* target)
{
    // The ids are gathered first because removeTask changes the map this loop walks.
    std::vector<int> ids;
    for (const auto& [id, task] : manager_.getTasks())
        if (task->getParam().target == target)
            ids.push_back(id);
    for (int id : ids)
        removeTask(id);
}

void DynamicLayerController::clearTasks()
{
    manager_.clear();
    preloadedImages_.clear();
}

void DynamicLayerController::startTask(int id)
{
    manager_.startTask(id);
}

void DynamicLayerController::stopTask(int id, bool applyFinal, bool startChained)
{
    manager_.stopTask(id, applyFinal, startChained);
}

void DynamicLayerController::chainTask(int id, int nextId)
{
    manager_.chainTask(id, nextId);
}

// Works from the layer pointer passed in, not from the id, so it does not matter whether the id
// can still be looked up.
void DynamicLayerController::layerDeleted(int, ManagedLayer* layer)
{
    if (zolib2::AnimationTargetElement* target = layer ? layer->getAnimationTarget() : nullptr)
        removeTasksOfTarget(target);
}

// Counts entries, not different pictures: a picture that appears twice in the task's values counts
// twice.
int DynamicLayerController::getPreloadedImageCount(int id) const
{
    return int(std::count_if(preloadedImages_.begin(), preloadedImages_.end(),
                             [id](const auto& entry) { return entry.first == id; }));
}

void DynamicLayerController::dropImages(int id)
{
    std::erase_if(preloadedImages_, [id](const auto& entry) { return entry.first == id; });
}

bool DynamicLayerController::reset()
{
    clearTasks();
    return true;
}

void DynamicLayerController::save(zolib2::OutputStream& out)
{
    writeInt32(out, Tag);
    // The reference point for the start times below. load needs it to tell how far along a task
    // was, whatever the clock reads by then.
    writeInt32(out, zolib2::TimerTaskScheduler::getInstance().nextDue());
    writeInt32(out, static_cast<std::uint32_t>(manager_.getTaskCount()));
    const auto& tasks = manager_.getTasks();
    zolib2::AnimationTaskState state;
    for (auto it = tasks.begin(); it != tasks.end();) {
        // describeTask fills state and returns the iterator to go on with, which is why the loop
        // header has no increment.
        it = manager_.describeTask(it, &state);
        const zolib2::AnimationTaskParam& p = state.task->getParam();
        // A target that belongs to no known layer is written as -1. It is set again after a failed
        // lookup so that nothing the lookup left behind gets saved.
        int layerId = -1;
        if (!layers_->findIdByAnimationTarget(p.target, &layerId))
            layerId = -1;
        writeInt32(out, static_cast<std::uint32_t>(state.id));
        for (int field : {p.delay, p.duration, p.endMode, p.absolute, p.functionType, layerId, p.attribute,
                          p.startFromCurrent ? 1 : 0})
            writeInt32(out, static_cast<std::uint32_t>(field));
        if (p.attribute == LayerAttribute::Image) {
            writeInt32(out, static_cast<std::uint32_t>(p.values.size()));
            for (int value : p.values)
                writeResourceReference(out, value, reader_);
        } else {
            writeInts(out, p.values);
        }
        writeInts(out, p.times);
        writeInt32(out, static_cast<std::uint32_t>(p.keys.size()));
        for (const zolib2::AnimationSplineKey& key : p.keys)
            for (double k : {key.k0, key.k1, key.k2, key.k3})
                writeDouble(out, k);
        writeInt32(out, static_cast<std::uint32_t>(state.finishCount));
        // Running is tested first, so a task that reports both is saved as running.
        writeInt32(out, state.running ? 2u : state.waiting ? 1u : 0u);
        writeInt32(out, state.startTime);
        writeInt32(out, static_cast<std::uint32_t>(state.baseValue));
        writeInts(out, state.chainedIds);
    }
}

bool DynamicLayerController::load(zolib2::InputStream& in)
{
    std::uint32_t tag = 0, saveTime = 0, count = 0;
    if (!readInt32(in, &tag) || tag != Tag || !readInt32(in, &saveTime) || !readInt32(in, &count))
        return false;
    // The whole record is read before clearTasks, so a short or damaged one fails with the present
    // tasks untouched.
    std::vector<SavedTask> saved;
    for (std::uint32_t i = 0; i < count; ++i) {
        SavedTask task;
        if (!readTask(in, reader_, task))
            return false;
        saved.push_back(std::move(task));
    }
    clearTasks();
    // Start times move by the difference of the two clocks. A task started at 5000 and saved at
    // 5300, loaded at 900, gets 5000 - 5300 + 900 = 600, again 300 back. The subtraction wraps
    // below zero, and the unsigned addition wraps it back.
    const std::uint32_t now = zolib2::TimerTaskScheduler::getInstance().nextDue();
    // Chains are collected and linked after the loop because a task may name one that comes later
    // in the record.
    std::vector<std::pair<int, int>> chains;
    for (const SavedTask& task : saved) {
        // A task whose layer cannot be found now is left out together with its own chains, and the
        // load still succeeds.
        if (!addTask(task.id, task.description))
            continue;
        manager_.setFinishCount(task.id, task.finishCount);
        // The time the task had been waiting or running when saved is kept.
        if (task.state == 1 || task.state == 2)
            manager_.restoreTask(task.id, task.state == 1, task.state == 2, task.startTime - saveTime + now,
                                 task.baseValue);
        for (int next : task.chainedIds)
            chains.emplace_back(task.id, next);
    }
    for (const auto& [id, next] : chains)
        chainTask(id, next);
    return true;
}

} // namespace qor
