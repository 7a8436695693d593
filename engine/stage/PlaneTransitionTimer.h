// The timer with which the graph and screen commands advance the effect
// running on their plane. Step effects advance one step per run, their
// length spread over the steps; time-based ones are redrawn from the
// elapsed time at the display's rate, never from a busy 1 ms timer, and a
// run that only catches up on missed time draws nothing.
#pragma once

#include "baselib/loop/TimerTask.h"

#include <cstdint>

namespace qor {

class PlaneTransitionTimer : public zolib2::TimerTask {
public:
    enum State : std::int32_t { Idle = 0, Running = 1, Paused = 2 };

    // The period of a time-based effect: one frame of a 60 Hz display.
    static constexpr std::uint32_t FrameInterval = 16;

    State getState() const { return state_; }
    bool isStepMode() const { return stepMode_; }
    std::uint32_t getInterval() const { return interval_; }

    void run(std::uint32_t now) override;

protected:
    // How the effect advances: `steps` from the engine's step count (one
    // run each, an interval of length / steps, 10 ms for none), or a
    // negative count for a time-based effect.
    void configureTimer(int steps, int length);
    // The effect has drawn its first step and goes on from the timer.
    void startTimer();
    void stopTimer();
    // Paused time counts as elapsed: the start time stays.
    void pauseTimer();
    void resumeTimer();

    // The plane's advance: one step for a negative position, else the
    // elapsed milliseconds; true once the effect has ended.
    virtual bool advancePlane(int position) = 0;
    // The effect ended from a run; the timer is already stopped.
    virtual void timerEnded() = 0;

private:
    State state_ = Idle;
    bool stepMode_ = true;
    std::uint32_t interval_ = FrameInterval;
    std::uint32_t startTime_ = 0;
};

} // namespace qor
