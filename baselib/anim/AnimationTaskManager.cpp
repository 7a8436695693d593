/*
 * Holds the tasks by id and moves them in two steps that must run in order. tick begins and
 * finishes tasks by the clock and stores its time in each one; applyValues then evaluates the
 * running tasks at that stored time, gathers the targets whose values changed and commits them.
 * stopTask works outside that pass and commits by itself. Chains are weak links between task
 * objects, so they do not keep a removed task alive.
 */
#include "baselib/anim/AnimationTaskManager.h"

#include "baselib/anim/AnimationTargetElement.h"

#include <algorithm>

namespace zolib2 {

void AnimationTaskManager::addTask(int id, const AnimationTaskParam& param)
{
    removeTask(id);
    // Links from other tasks pointed at the old object, so a replaced task has to be chained
    // again.
    tasks_[id] = std::make_shared<AnimationTask>(param);
}

int AnimationTaskManager::removeTask(int id)
{
    return int(tasks_.erase(id));
}

void AnimationTaskManager::clear()
{
    tasks_.clear();
}

AnimationTask* AnimationTaskManager::findTask(int id) const
{
    auto it = tasks_.find(id);
    return it == tasks_.end() ? nullptr : it->second.get();
}

int AnimationTaskManager::getFinishCount(int id) const
{
    const AnimationTask* task = findTask(id);
    return task ? task->finishCount_ : 0;
}

void AnimationTaskManager::setFinishCount(int id, int count)
{
    if (AnimationTask* task = findTask(id))
        task->finishCount_ = count;
}

void AnimationTaskManager::startTask(std::uint32_t time, int id)
{
    if (AnimationTask* task = findTask(id))
        task->startWaiting(time);
}

void AnimationTaskManager::stopTask(std::uint32_t time, int id, bool applyFinal, bool startChained)
{
    AnimationTask* task = findTask(id);
    if (!task)
        return;
    task->finish(time, applyFinal, startChained);
    if (task->changed_) {
        task->changed_ = false;
        if (task->param_.target)
            task->param_.target->commitValues();
    }
}

void AnimationTaskManager::restoreTask(int id, bool waiting, bool running, std::uint32_t startTime,
                                       int baseValue)
{
    AnimationTask* task = findTask(id);
    if (!task || (!waiting && !running))
        return;
    task->startWaiting(startTime);
    if (!running)
        return;
    // begin is not called here, because it would read the target's present value in place of the
    // saved base.
    task->state_ = AnimationTask::Running;
    task->baseValue_ = baseValue;
    // Not the base value, so the first pass after a load pushes even an unchanged value.
    task->lastPushedValue_ = baseValue + 1;
    task->takeCurrentAsFirstValue();
}

void AnimationTaskManager::chainTask(int id, int nextId)
{
    auto from = tasks_.find(id), to = tasks_.find(nextId);
    if (from != tasks_.end() && to != tasks_.end())
        from->second->chained_.push_back(to->second);
}

AnimationTaskManager::TaskMap::const_iterator
AnimationTaskManager::describeTask(TaskMap::const_iterator it, AnimationTaskState* out) const
{
    if (it == tasks_.end())
        return it;
    if (out) {
        const AnimationTask& task = *it->second;
        out->id = it->first;
        out->task = it->second.get();
        out->finishCount = task.finishCount_;
        out->waiting = task.state_ == AnimationTask::Waiting;
        out->running = task.state_ == AnimationTask::Running;
        out->startTime = task.startTime_;
        out->baseValue = task.baseValue_;
        out->chainedIds.clear();
        for (const std::weak_ptr<AnimationTask>& link : task.chained_) {
            std::shared_ptr<AnimationTask> next = link.lock();
            if (!next)
                continue;
            // Links carry no id, so the map is searched for the same object; a linked task no
            // longer held under an id is left out.
            auto found =
                std::find_if(tasks_.begin(), tasks_.end(),
                             [&next](const TaskMap::value_type& entry) { return entry.second == next; });
            if (found != tasks_.end())
                out->chainedIds.push_back(found->first);
        }
    }
    return std::next(it);
}

void AnimationTaskManager::tick(std::uint32_t time)
{
    // Walked by id rather than by iterator: a listener's override may add or
    // remove tasks while the walk goes on; the task in hand is kept alive.
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        const int id = it->first;
        std::shared_ptr<AnimationTask> task = it->second;
        const std::int64_t elapsed = std::int32_t(time - task->startTime_);
        const std::int64_t delay = task->param_.delay;
        // elapsed stays valid after begin, which leaves the start time alone, so one late tick can
        // both begin and finish a task.
        if (task->state_ == AnimationTask::Waiting && elapsed >= delay)
            task->begin();
        bool finished = false;
        // Start 1000, delay 50, duration 200: a tick at 1256 finishes the task with end time 1250.
        // A chained task with a higher id and no delay then begins in this same tick, 6 ms in; one
        // with a lower id waits for the next.
        if (task->state_ == AnimationTask::Running && elapsed >= delay + task->param_.duration) {
            // Chained tasks start at the exact end time, not at the tick's.
            task->finish(task->startTime_ + std::uint32_t(delay) + std::uint32_t(task->param_.duration), true,
                         true);
            finished = true;
        }
        task->lastTickTime_ = time;
        if (finished)
            onTaskFinished(id, task->finishCount_);
        it = tasks_.upper_bound(id);
    }
}

void AnimationTaskManager::applyValues()
{
    changedTargets_.clear();
    for (const auto& [id, task] : tasks_) {
        if (task->state_ == AnimationTask::Running)
            task->update(task->lastTickTime_);
        // A task that finished in tick is idle by now but still has its final value to commit.
        if (!task->changed_)
            continue;
        task->changed_ = false;
        AnimationTargetElement* target = task->param_.target;
        if (target &&
            std::find(changedTargets_.begin(), changedTargets_.end(), target) == changedTargets_.end())
            changedTargets_.push_back(target);
    }
    // Commits come after the walk, so a target moved by several tasks has all its values set
    // first.
    for (AnimationTargetElement* target : changedTargets_)
        target->commitValues();
}

void AnimationTaskManager::onTaskFinished(int, int) {}

} // namespace zolib2
