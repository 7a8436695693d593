// The process-wide scheduler of timer tasks. The main loop calls
// runDueTasks once per pass and waits for window messages until nextDue.
// UI thread only; times are the platform clock's wrapping milliseconds.
#pragma once

#include "baselib/loop/TimerTaskLinkList.h"

#include <cstdint>

namespace zolib2 {

class TimerTaskScheduler {
public:
    // The longest the main loop waits between two passes.
    static constexpr std::uint32_t MaxWait = 500;

    static TimerTaskScheduler& getInstance();

    TimerTaskScheduler();
    TimerTaskScheduler(const TimerTaskScheduler&) = delete;
    TimerTaskScheduler& operator=(const TimerTaskScheduler&) = delete;

    // Each (re)links the task at the tail; a null task is ignored. Outside a
    // pass the task gets its due time in the next pass (pass time + delay),
    // and that pass comes at once.
    void scheduleOnce(TimerTask* task, std::uint32_t delay);
    void scheduleRepeat(TimerTask* task, std::uint32_t delay, std::uint32_t interval);
    // Interval 0 becomes 1.
    void scheduleFixedRate(TimerTask* task, std::uint32_t delay, std::uint32_t interval);

    // One pass: runs every due task with the pass's clock time.
    void runDueTasks();

    // When the next pass should run, at most MaxWait after the last one; also
    // the time base of animations.
    std::uint32_t nextDue() const { return nextDueTime; }
    bool isRunning() const { return running; }

private:
    void schedule(TimerTask* task, std::int32_t mode, std::uint32_t delay, std::uint32_t interval);

    TimerTaskLinkList sentinel;
    bool running = false;
    std::uint32_t nextDueTime;
};

} // namespace zolib2
