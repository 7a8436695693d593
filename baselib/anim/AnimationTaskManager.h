// The tasks of one animation under integer ids, and the pass that moves them:
// tick starts tasks whose delay ran out and finishes those whose duration is
// over (starting their chained tasks); applyValues pushes the current values
// and commits each changed target once.
#pragma once

#include "baselib/anim/AnimationTask.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zolib2 {

class AnimationTargetElement;

// The saved state of one task.
struct AnimationTaskState {
    int id = 0;
    AnimationTask* task = nullptr;
    int finishCount = 0;
    std::uint8_t waiting = 0;
    std::uint8_t running = 0;
    std::uint32_t startTime = 0;
    int baseValue = 0;
    std::vector<int> chainedIds;
};

class AnimationTaskManager {
public:
    // Walked in ascending id order.
    using TaskMap = std::map<int, std::shared_ptr<AnimationTask>>;

    AnimationTaskManager() = default;
    AnimationTaskManager(const AnimationTaskManager&) = delete;
    AnimationTaskManager& operator=(const AnimationTaskManager&) = delete;
    virtual ~AnimationTaskManager() = default;

    // Replaces the task of that id (through removeTask, so an override runs) by a new idle one.
    virtual void addTask(int id, const AnimationTaskParam& param);
    // The number removed: 0 or 1.
    virtual int removeTask(int id);
    virtual void clear();

    int getTaskCount() const { return int(tasks_.size()); }
    bool hasTask(int id) const { return tasks_.count(id) != 0; }
    // 0 for an absent id.
    int getFinishCount(int id) const;
    void setFinishCount(int id, int count);
    const TaskMap& getTasks() const { return tasks_; }
    AnimationTask* findTask(int id) const;

    // The task waits for its delay from time. Absent ids are ignored.
    void startTask(std::uint32_t time, int id);
    // Ends the task at once and commits its target when a value was pushed; posts no event.
    void stopTask(std::uint32_t time, int id, bool applyFinal, bool startChained);
    // Puts a task back into a saved state (neither flag: nothing happens).
    void restoreTask(int id, bool waiting, bool running, std::uint32_t startTime, int baseValue);
    // Task nextId starts when task id finishes; both must exist.
    void chainTask(int id, int nextId);
    // Fills out (when given) from the task at it; returns the next position.
    TaskMap::const_iterator describeTask(TaskMap::const_iterator it, AnimationTaskState* out) const;

    void tick(std::uint32_t time);
    void applyValues();

protected:
    // Told about every task that finished by itself in a tick.
    virtual void onTaskFinished(int id, int finishCount);

private:
    TaskMap tasks_;
    std::vector<AnimationTargetElement*> changedTargets_;
};

} // namespace zolib2
