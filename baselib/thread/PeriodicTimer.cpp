/*
 * Calls a function at a steady rate from one thread, which the first start creates and the
 * destructor joins. The other methods only change flags under the mutex and notify, while the loop
 * waits on the same condition both for being armed and for the next deadline.
 */
#include "baselib/thread/PeriodicTimer.h"

#include <system_error>

namespace zolib2 {

PeriodicTimer::PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick))
{
}

PeriodicTimer::~PeriodicTimer()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        running_ = false;
        changed_.notify_all();
    }
    // Joined after the lock is released, since the loop needs the mutex to see quit_ and return.
    if (thread_.joinable())
        thread_.join();
}

bool PeriodicTimer::start()
{
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&PeriodicTimer::loop, this);
        } catch (const std::system_error&) {
            return false;
        }
    }
    running_ = true;
    ++generation_;
    changed_.notify_all();
    return true;
}

void PeriodicTimer::stop()
{
    std::lock_guard lock(mutex_);
    running_ = false;
    changed_.notify_all();
}

bool PeriodicTimer::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void PeriodicTimer::loop()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    while (!quit_) {
        changed_.wait(lock, [&] { return quit_ || running_; });
        unsigned generation = generation_;
        Clock::time_point due = Clock::now() + period_;
        while (!quit_ && running_ && generation == generation_) {
            // True means the state changed before the deadline, so the outer loop starts over;
            // false means a tick is due.
            if (changed_.wait_until(lock, due,
                                    [&] { return quit_ || !running_ || generation != generation_; }))
                break;
            // The tick runs unlocked, so it can call start or stop itself.
            lock.unlock();
            tick_();
            lock.lock();
            // A fixed rate like a multimedia timer's, but a thread that fell
            // far behind does not burst to catch up.
            due += period_;
            Clock::time_point now = Clock::now();
            // With a 10 ms period and a deadline at 100, a tick ending at 130 is followed at once
            // by those due at 110, 120 and 130; one ending at 200 moves the next to 210.
            if (due + 4 * period_ < now)
                due = now + period_;
        }
    }
}

} // namespace zolib2
