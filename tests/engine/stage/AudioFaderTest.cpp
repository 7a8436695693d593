/*
 * Volume ramps are driven against a target that stores what it is told. Most tests use manual
 * ticks, each standing for 10 ms, so the volume after any number of ticks can be worked out
 * exactly. The last one lets the fader's own thread run and waits for the end volume. A ramp is
 * added first and started separately, and the timer runs only while a started ramp is left.
 */
#include "engine/stage/AudioFader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace {

using qor::AudioFader;

// The mutex is needed because the fader's timer thread may call in while a test waits on the same
// data.
class RecordingTarget : public qor::AudioFaderTarget {
public:
    void setVolume(int slot, int volume) override
    {
        std::lock_guard lock(mutex);
        volumes[slot] = volume;
        history.push_back(volume);
        changed.notify_all();
    }
    int getVolume(int slot) override
    {
        std::lock_guard lock(mutex);
        // A slot never set counts as full volume, so ramps on fresh slots begin at 10000.
        return volumes.count(slot) ? volumes[slot] : 10000;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, int> volumes;
    std::vector<int> history;
};

TEST(AudioFader, RampsLinearlyOnItsOwnClockAndStopsAtTheEnd)
{
    RecordingTarget target;
    AudioFader fader(AudioFader::Ticks::Manual);
    fader.setTarget(&target);
    // From 10000 to 0 in 1000 ms is 100 ticks, each taking off 100.
    int entry = fader.add(4, 0, 1000);
    ASSERT_GE(entry, 0);
    EXPECT_FALSE(fader.isTimerRunning()) << "added, not started";
    fader.start(entry);
    EXPECT_TRUE(fader.isTimerRunning());
    fader.tick();
    EXPECT_EQ(target.volumes[4], 9900) << "10 ms into the ramp";
    for (int i = 2; i < 100; ++i)
        fader.tick();
    EXPECT_EQ(target.volumes[4], 100);
    EXPECT_TRUE(fader.isTimerRunning());
    fader.tick();
    EXPECT_EQ(target.volumes[4], 0) << "the 100th tick sets the end volume";
    EXPECT_FALSE(fader.isTimerRunning());
    EXPECT_EQ(target.history.size(), 100u);
    fader.tick();
    EXPECT_EQ(target.history.size(), 100u) << "a finished ramp does nothing more";
    // 101 ticks of 10 ms: the clock also counts the tick after the ramp's end.
    EXPECT_EQ(fader.getClock(), 1010u);
}

TEST(AudioFader, ASecondRampOfASlotReplacesTheFirstFromWhereItGot)
{
    RecordingTarget target;
    AudioFader fader(AudioFader::Ticks::Manual);
    fader.setTarget(&target);
    int first = fader.add(1, 0, 100);
    fader.start(first);
    for (int i = 0; i < 5; ++i)
        fader.tick();
    ASSERT_EQ(target.volumes[1], 5000);
    // The new ramp begins at the slot's present 5000, and its 30 ms are three ticks of 1000 each:
    // 6000, 7000, 8000.
    int second = fader.add(1, 8000, 30);
    EXPECT_EQ(second, first) << "the first's entry is free again";
    fader.start(second);
    fader.tick();
    EXPECT_EQ(target.volumes[1], 6000);
    fader.tick();
    fader.tick();
    EXPECT_EQ(target.volumes[1], 8000);
}

TEST(AudioFader, StoppedRampsKeepTheirVolumeAndBadRequestsAreIgnored)
{
    RecordingTarget target;
    AudioFader fader(AudioFader::Ticks::Manual);
    EXPECT_EQ(fader.add(0, 0, 100), -1) << "no target yet";
    fader.setTarget(&target);
    EXPECT_EQ(fader.add(-1, 0, 100), -1);
    // Neither index names an entry, and none of the calls may start the timer.
    for (int index : {-1, 5}) {
        fader.start(index);
        fader.stop(index);
        fader.remove(index);
    }
    EXPECT_FALSE(fader.isTimerRunning());
    int a = fader.add(0, 0, 100);
    int b = fader.add(1, 0, 100);
    fader.start(a);
    fader.start(b);
    fader.tick();
    fader.stop(a);
    EXPECT_TRUE(fader.isTimerRunning()) << "b still runs";
    fader.tick();
    EXPECT_EQ(target.volumes[0], 9000) << "stopped where it was";
    EXPECT_EQ(target.volumes[1], 8000);
    // Removing the last running ramp stops the timer just as finishing it does.
    fader.remove(b);
    EXPECT_FALSE(fader.isTimerRunning());
}

TEST(AudioFader, LongRampsDoNotOverflow)
{
    RecordingTarget target;
    AudioFader fader(AudioFader::Ticks::Manual);
    fader.setTarget(&target);
    target.volumes[0] = 0;
    int entry = fader.add(0, 10000, 1000000);
    fader.start(entry);
    // Half way: 500000 ms x 10000 does not fit in 32 bits.
    for (int i = 0; i < 50000; ++i)
        fader.tick();
    // 5,000,000,000 / 1,000,000 = 5000, added to the start of 0.
    EXPECT_EQ(target.volumes[0], 5000);
}

TEST(AudioFader, ItsTimerThreadRunsARampAndStopsItself)
{
    RecordingTarget target;
    AudioFader fader;
    fader.setTarget(&target);
    int entry = fader.add(2, 0, 50);
    fader.start(entry);
    std::unique_lock lock(target.mutex);
    // The condition is tested before the first wait, so a ramp that ended before the lock was
    // taken is not missed.
    ASSERT_TRUE(target.changed.wait_for(lock, std::chrono::seconds(30),
                                        [&] { return target.volumes.count(2) && target.volumes[2] == 0; }));
    // The fader calls setVolume from inside a tick, which needs this mutex. Keeping it while
    // waiting for the fader's lock could block both threads.
    lock.unlock();
    // The tick that set the end stopped the timer from inside, under the
    // lock this waits for.
    EXPECT_FALSE(fader.isTimerRunning());
}

} // namespace
