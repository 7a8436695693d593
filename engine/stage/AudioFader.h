// Linear volume ramps of player slots, stepped every 10 ms on a timer
// thread of their own. The fader keeps its own clock, 10 ms further at each
// tick whatever the real time, so a ramp of n ms takes ceil(n / 10) ticks.
// Lock order: the fader's lock, then the player's (taken by the target),
// then a streaming buffer's.
#pragma once

#include "engine/stage/AudioFaderTarget.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zolib2 {
class PeriodicTimer;
}

namespace qor {

class AudioFader {
public:
    static constexpr std::uint32_t TickMillis = 10;
    // Manual: no timer thread; whoever drives the fader calls tick (tests).
    enum class Ticks { Timer, Manual };

    explicit AudioFader(Ticks ticks = Ticks::Timer);
    // Stops the timer and waits for a tick under way.
    ~AudioFader();
    AudioFader(const AudioFader&) = delete;
    AudioFader& operator=(const AudioFader&) = delete;

    void setTarget(AudioFaderTarget* target);
    // A ramp of the slot from its present volume to endVolume over ms, not
    // yet running; every earlier ramp of the slot goes. -1 without a target
    // or for slot -1.
    int add(int slot, int endVolume, int ms);
    void start(int index);
    // The ramp stays where it is; the timer stops with the last ramp.
    void stop(int index);
    void remove(int index);

    // One step of every running ramp.
    void tick();
    bool isTimerRunning() const;
    std::uint32_t getClock() const;

private:
    struct Entry {
        bool used = false;
        bool running = false;
        int slot = -1;
        int startVolume = 0;
        int endVolume = 0;
        std::uint32_t startTime = 0;
        std::uint32_t endTime = 0;
    };

    bool isValid(int index) const { return index >= 0 && static_cast<std::size_t>(index) < entries_.size(); }
    void stopLocked(int index);
    void removeLocked(int index);

    const Ticks ticks_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    AudioFaderTarget* target_ = nullptr;
    std::uint32_t clock_ = 0;
    int running_ = 0;
    bool timerRunning_ = false;
    // Made with the first ramp; its thread stays until the fader goes.
    std::unique_ptr<zolib2::PeriodicTimer> timer_;
};

} // namespace qor
