/*
 * Ramps the volumes of player slots by linear interpolation against a clock that tick moves on. A
 * ramp is made by add, set going by start and moved by tick until it ends or is stopped; the first
 * running ramp arms the timer and the last one disarms it. One mutex guards the entries, the clock
 * and the counters. Methods ending in Locked expect the caller to hold it, since it cannot be
 * taken twice by one thread.
 */
#include "engine/stage/AudioFader.h"

#include "baselib/loop/TimerResolution.h"
#include "baselib/thread/PeriodicTimer.h"

namespace qor {

AudioFader::AudioFader(Ticks ticks) : ticks_(ticks)
{
    zolib2::TimerResolution::enable();
}

AudioFader::~AudioFader()
{
    // Outside the lock: a tick under way needs it to finish.
    timer_.reset();
}

void AudioFader::setTarget(AudioFaderTarget* target)
{
    std::lock_guard lock(mutex_);
    target_ = target;
}

int AudioFader::add(int slot, int endVolume, int ms)
{
    std::lock_guard lock(mutex_);
    if (!target_ || slot == -1)
        return -1;
    // Two ramps must not drive one slot. Removal frees the entry for reuse just below, so an old
    // index may now name the new ramp.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].used && entries_[i].slot == slot)
            removeLocked(static_cast<int>(i));
    std::size_t index = 0;
    while (index < entries_.size() && entries_[index].used)
        ++index;
    if (index == entries_.size())
        entries_.emplace_back();
    Entry& e = entries_[index];
    e.used = true;
    e.running = false;
    e.slot = slot;
    e.startVolume = target_->getVolume(slot);
    e.endVolume = endVolume;
    // Time counts from here, not from start: if other ramps move the clock 50 ms in between, a 100
    // ms ramp begins halfway.
    e.startTime = clock_;
    e.endTime = clock_ + static_cast<std::uint32_t>(ms);
    return static_cast<int>(index);
}

void AudioFader::start(int index)
{
    std::lock_guard lock(mutex_);
    if (!isValid(index) || !entries_[index].used || entries_[index].running)
        return;
    entries_[index].running = true;
    if (running_++ == 0 && !timerRunning_) {
        if (ticks_ == Ticks::Timer) {
            if (!timer_)
                timer_ = std::make_unique<zolib2::PeriodicTimer>(std::chrono::milliseconds(TickMillis),
                                                                 [this] { tick(); });
            timer_->start();
        }
        timerRunning_ = true;
    }
}

void AudioFader::stop(int index)
{
    std::lock_guard lock(mutex_);
    stopLocked(index);
}

void AudioFader::stopLocked(int index)
{
    if (!isValid(index) || !entries_[index].used || !entries_[index].running)
        return;
    entries_[index].running = false;
    if (--running_ == 0) {
        // Only disarms: stopping from a tick must not wait for that tick.
        if (timer_)
            timer_->stop();
        timerRunning_ = false;
    }
}

void AudioFader::remove(int index)
{
    std::lock_guard lock(mutex_);
    removeLocked(index);
}

void AudioFader::removeLocked(int index)
{
    if (!isValid(index) || !entries_[index].used)
        return;
    stopLocked(index);
    // The entry stays in the vector, so the indices of other ramps hold.
    entries_[index].used = false;
}

void AudioFader::tick()
{
    std::lock_guard lock(mutex_);
    if (!target_)
        return;
    clock_ += TickMillis;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.used || !e.running)
            continue;
        // The signed difference holds when the clock wraps: an end of 5 at clock 4294967291 leaves
        // 10.
        auto left = static_cast<std::int32_t>(e.endTime - clock_);
        // The last step sets endVolume exactly. A ramp of zero or negative length ends here on its
        // first tick, so span below is above zero.
        if (left < 1) {
            target_->setVolume(e.slot, e.endVolume);
            stopLocked(static_cast<int>(i));
            continue;
        }
        // In 64 bits: volume spans times milliseconds overflow 32.
        std::int64_t elapsed = static_cast<std::int32_t>(clock_ - e.startTime);
        std::int64_t span = static_cast<std::int32_t>(e.endTime - e.startTime);
        // From 10000 to 0 over 25 ms, the ticks give 6000, then 2000, then 0 from the branch
        // above.
        std::int64_t volume = e.startVolume + elapsed * (e.endVolume - e.startVolume) / span;
        target_->setVolume(e.slot, static_cast<int>(volume));
    }
}

bool AudioFader::isTimerRunning() const
{
    std::lock_guard lock(mutex_);
    return timerRunning_;
}

std::uint32_t AudioFader::getClock() const
{
    std::lock_guard lock(mutex_);
    return clock_;
}

} // namespace qor
