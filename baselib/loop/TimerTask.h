// Something that happens later: the scheduler calls `run` once the task is
// due. Tasks are linked into the scheduler's list through their own fields,
// so scheduling never allocates.
#pragma once

#include <cstdint>

namespace zolib2 {

class TimerTaskScheduler;

class TimerTask {
public:
    enum Mode : std::int32_t {
        Idle = 0,
        Once = 1,
        // The next run an interval after the run ends.
        Repeat = 2,
        // The next run an interval after the previous due time.
        FixedRate = 3,
    };

    TimerTask() = default;
    TimerTask(const TimerTask&) = delete;
    TimerTask& operator=(const TimerTask&) = delete;
    // Unlinks a scheduled task, so a task may go at any time, also from
    // inside a run (its own or another's).
    virtual ~TimerTask();

    // now is the clock time at which the current scheduler pass began.
    virtual void run(std::uint32_t now) = 0;

    // Unlinks the task and makes it idle; safe from inside any run.
    void cancel();
    // Inserts the task in front of `before` (its own next when `before` is
    // itself) with the given values; mode Idle leaves it unlinked.
    void schedule(TimerTask* before, std::int32_t mode, bool armed, std::uint32_t due, std::uint32_t delay,
                  std::uint32_t interval);
    // Runs the task once when it is due at now; false when it did not run.
    bool runIfDue(std::uint32_t now);

    std::int32_t getMode() const { return mode; }
    bool isScheduled() const { return mode != Idle; }
    bool isArmed() const { return armed; }
    std::uint32_t getDue() const { return due; }
    std::uint32_t getDelay() const { return delay; }
    std::uint32_t getInterval() const { return interval; }

private:
    friend class TimerTaskScheduler;
    friend class TimerTaskLinkList;

    enum class RunResult { NotDue, Ran, Destroyed };
    // Like runIfDue, but tells the caller when the task was destroyed by its
    // own run, after which it must not be touched.
    RunResult runOnce(std::uint32_t now);
    void unlink();

    std::int32_t mode = Idle;
    bool armed = false;
    std::uint32_t due = 0;
    std::uint32_t delay = 0;
    std::uint32_t interval = 1;
    TimerTask* next = nullptr;
    TimerTask* prev = nullptr;
};

} // namespace zolib2
