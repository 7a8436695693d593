#include "baselib/loop/TimerTaskScheduler.h"

#include "baselib/platform/Clock.h"

#include <algorithm>

namespace zolib2 {

TimerTaskScheduler& TimerTaskScheduler::getInstance()
{
    static TimerTaskScheduler instance;
    return instance;
}

TimerTaskScheduler::TimerTaskScheduler() : nextDueTime(platform::currentTimeMillis()) {}

void TimerTaskScheduler::schedule(TimerTask* task, std::int32_t mode, std::uint32_t delay,
                                  std::uint32_t interval)
{
    if (!task)
        return;
    std::uint32_t now = platform::currentTimeMillis();
    task->schedule(&sentinel, mode, running, now + delay, delay, interval);
    if (!running)
        nextDueTime = now;
}

void TimerTaskScheduler::scheduleOnce(TimerTask* task, std::uint32_t delay)
{
    schedule(task, TimerTask::Once, delay, 0x7FFFFFFF);
}

void TimerTaskScheduler::scheduleRepeat(TimerTask* task, std::uint32_t delay, std::uint32_t interval)
{
    schedule(task, TimerTask::Repeat, delay, interval);
}

void TimerTaskScheduler::scheduleFixedRate(TimerTask* task, std::uint32_t delay, std::uint32_t interval)
{
    schedule(task, TimerTask::FixedRate, delay, interval);
}

void TimerTaskScheduler::runDueTasks()
{
    std::uint32_t now = platform::currentTimeMillis();
    struct RunningFlag {
        bool& flag;
        explicit RunningFlag(bool& flag) : flag(flag) { flag = true; }
        ~RunningFlag() { flag = false; }
    } runningFlag(running);
    std::uint32_t minWait = MaxWait;

    TimerTask* t = sentinel.first();
    while (t != &sentinel) {
        if (t->mode == TimerTask::Idle)
            break;
        // A fixed-rate task that is behind catches up here; a task that
        // re-scheduled itself due by now runs again at once.
        TimerTask::RunResult result;
        do {
            result = t->runOnce(now);
        } while (result == TimerTask::RunResult::Ran);

        if (result != TimerTask::RunResult::Destroyed && t->mode != TimerTask::Idle) {
            minWait = std::min(minWait, t->due - now);
            // A task that re-scheduled itself has moved to the tail; the
            // tasks it passed are reached in the next pass.
            t = t->next;
        } else {
            // Gone from the list: its old neighbours may have changed too.
            t = sentinel.first();
        }
    }
    nextDueTime = now + minWait;
}

} // namespace zolib2
