/*
 * Drives a plane effect from a fixed-rate timer task. A derived class configures the period, draws
 * the first step itself and then starts the timer; from there run calls advancePlane until it
 * reports the end. Idle, Running and Paused decide which calls have an effect.
 */
#include "engine/stage/PlaneTransitionTimer.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/Clock.h"

#include <algorithm>
#include <limits>

namespace qor {

void PlaneTransitionTimer::configureTimer(int steps, int length)
{
    // A length of 1000 over 16 steps gives 62 ms a run, the remainder being dropped; a negative
    // length counts as 0.
    stepMode_ = steps >= 0;
    if (stepMode_)
        interval_ = steps > 0 ? static_cast<std::uint32_t>(std::max(length, 0) / steps) : 10;
    else
        interval_ = FrameInterval;
}

void PlaneTransitionTimer::startTimer()
{
    startTime_ = zolib2::platform::currentTimeMillis();
    state_ = Running;
    zolib2::TimerTaskScheduler::getInstance().scheduleFixedRate(this, interval_, interval_);
}

void PlaneTransitionTimer::stopTimer()
{
    cancel();
    state_ = Idle;
}

void PlaneTransitionTimer::pauseTimer()
{
    if (state_ != Running)
        return;
    // Only a running timer becomes Paused, so resumeTimer cannot start one that was idle.
    state_ = Paused;
    cancel();
}

void PlaneTransitionTimer::resumeTimer()
{
    if (state_ != Paused)
        return;
    state_ = Running;
    zolib2::TimerTaskScheduler::getInstance().scheduleFixedRate(this, interval_, interval_);
}

void PlaneTransitionTimer::run(std::uint32_t now)
{
    if (state_ != Running)
        return;
    int position = -1;
    if (!stepMode_) {
        // A fixed-rate task that fell behind runs once per missed period in
        // one pass; only the last of those runs draws.
        if (static_cast<std::int32_t>(now - getDue()) > static_cast<std::int32_t>(interval_))
            return;
        // Unsigned subtraction stays right when the clock wraps. The clamp keeps the position from
        // turning negative, which would ask for a step.
        const std::uint32_t elapsed = now - startTime_;
        position = static_cast<int>(std::min<std::uint32_t>(elapsed, std::numeric_limits<int>::max()));
    }
    if (!advancePlane(position))
        return;
    // Stopped before the call, so that a timer started from timerEnded is not cancelled here.
    stopTimer();
    timerEnded();
}

} // namespace qor
