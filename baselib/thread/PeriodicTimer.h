// A periodic timer on one persistent thread, in place of a multimedia timer:
// while started it calls its tick every period. Starting and stopping only
// arm and disarm the thread, never join it, so the tick itself may stop the
// timer, also while holding locks that other callers of stop hold.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zolib2 {

class PeriodicTimer {
public:
    PeriodicTimer(std::chrono::milliseconds period, std::function<void()> tick);
    // Ends the thread; must not be called from the tick.
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // The first tick comes one period after start. False when the thread
    // could not be started.
    bool start();
    // No tick starts after stop returns, except one already under way.
    void stop();
    bool isRunning() const;

private:
    void loop();

    const std::chrono::milliseconds period_;
    const std::function<void()> tick_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool quit_ = false;
    // Moves on with every start, so a thread asleep on an old deadline
    // begins the new run's timing.
    unsigned generation_ = 0;
    std::thread thread_;
};

} // namespace zolib2
