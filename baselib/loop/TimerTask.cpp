#include "baselib/loop/TimerTask.h"

#include "baselib/platform/Clock.h"

namespace zolib2 {
namespace {

// The tasks whose run is on the stack, innermost first, so that a task
// destroyed by its own run can tell the code that called it.
struct RunningTask {
    TimerTask* task;
    bool destroyed;
    RunningTask* outer;
};

thread_local RunningTask* innermostRun = nullptr;

class RunScope {
public:
    explicit RunScope(TimerTask* task) : entry{task, false, innermostRun} { innermostRun = &entry; }
    ~RunScope() { innermostRun = entry.outer; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    bool taskDestroyed() const { return entry.destroyed; }

private:
    RunningTask entry;
};

} // namespace

TimerTask::~TimerTask()
{
    for (RunningTask* r = innermostRun; r; r = r->outer) {
        if (r->task == this)
            r->destroyed = true;
    }
    if (next)
        unlink();
}

void TimerTask::unlink()
{
    if (next) {
        prev->next = next;
        next->prev = prev;
    }
    next = nullptr;
    prev = nullptr;
    mode = Idle;
}

void TimerTask::cancel()
{
    unlink();
}

void TimerTask::schedule(TimerTask* before, std::int32_t newMode, bool newArmed, std::uint32_t newDue,
                         std::uint32_t newDelay, std::uint32_t newInterval)
{
    if (newMode == FixedRate && newInterval == 0)
        newInterval = 1;
    if (before == this)
        before = next;
    unlink();
    if (newMode == Idle || !before)
        return;
    prev = before->prev;
    next = before;
    prev->next = this;
    before->prev = this;
    mode = newMode;
    armed = newArmed;
    due = newDue;
    delay = newDelay;
    interval = newInterval;
}

bool TimerTask::runIfDue(std::uint32_t now)
{
    return runOnce(now) == RunResult::Ran;
}

TimerTask::RunResult TimerTask::runOnce(std::uint32_t now)
{
    if (mode == Idle)
        return RunResult::NotDue;
    if (!armed) {
        due = now + delay;
        armed = true;
    }
    // A signed difference, so that the comparison survives the clock's wrap.
    if (static_cast<std::int32_t>(now - due) < 0)
        return RunResult::NotDue;
    // Idle while it runs, so that it may schedule itself again.
    if (mode == Once)
        cancel();
    {
        RunScope scope(this);
        run(now);
        if (scope.taskDestroyed())
            return RunResult::Destroyed;
    }
    // Read again: the run may have cancelled or re-scheduled the task.
    if (mode == Repeat)
        due = platform::currentTimeMillis() + interval;
    else if (mode == FixedRate)
        due += interval;
    return RunResult::Ran;
}

} // namespace zolib2
