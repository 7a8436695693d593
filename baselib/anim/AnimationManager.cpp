/*
 * Drives the task pass from a scheduler timer and turns finishes into messages. Adding, removing
 * and clearing go through the base class and then updateRegistration, which keeps the timer
 * scheduled while tasks are held, idle ones included. A timer run calls tick for its due time,
 * which reports finishes through onTaskFinished, and then applyValues unless the run is late.
 */
#include "baselib/anim/AnimationManager.h"

#include "baselib/anim/AnimationEventMessage.h"
#include "baselib/loop/PostToListeners.h"
#include "baselib/loop/TimerTaskScheduler.h"

#include <algorithm>

namespace zolib2 {

AnimationManager::~AnimationManager()
{
    listeners_.clear();
    cancel();
    // The base version is named so that updateRegistration does not cancel the timer a second
    // time.
    AnimationTaskManager::clear();
}

void AnimationManager::updateRegistration()
{
    if (getTaskCount() > 0 && !registered_) {
        TimerTaskScheduler::getInstance().scheduleFixedRate(this, TickInterval, TickInterval);
        registered_ = true;
    } else if (getTaskCount() == 0 && registered_) {
        cancel();
        registered_ = false;
    }
}

void AnimationManager::addTask(int id, const AnimationTaskParam& param)
{
    AnimationTaskManager::addTask(id, param);
    updateRegistration();
}

int AnimationManager::removeTask(int id)
{
    const int removed = AnimationTaskManager::removeTask(id);
    updateRegistration();
    return removed;
}

void AnimationManager::clear()
{
    AnimationTaskManager::clear();
    updateRegistration();
}

void AnimationManager::startTask(int id)
{
    AnimationTaskManager::startTask(TimerTaskScheduler::getInstance().nextDue(), id);
}

void AnimationManager::stopTask(int id, bool applyFinal, bool startChained)
{
    AnimationTaskManager::stopTask(TimerTaskScheduler::getInstance().nextDue(), id, applyFinal, startChained);
}

void AnimationManager::run(std::uint32_t now)
{
    // The due time of this run, still unchanged while it runs.
    const std::uint32_t due = getDue();
    tick(due);
    // Due at 1000, a run at 1015 pushes values and one at 1016 does not; a final value set by tick
    // then stays marked as changed for a later applyValues.
    if (std::int32_t(now - due) < std::int32_t(TickInterval))
        applyValues();
}

void AnimationManager::onTaskFinished(int id, int finishCount)
{
    AnimationEvent event;
    event.source = this;
    event.id = AnimationEvent::TaskFinished;
    event.taskId = id;
    event.finishCount = finishCount;
    postToListeners<AnimationEventMessage>(listeners_, event);
}

void AnimationManager::addListener(AnimationListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AnimationManager::removeListener(AnimationListener* listener)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end())
        listeners_.erase(it);
}

} // namespace zolib2
