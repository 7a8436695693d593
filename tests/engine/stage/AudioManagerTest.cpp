/*
 * An AudioManager is driven directly, and the calls its player receives are compared as text, so
 * their order counts as well as their values. The tests follow a sound through loading, playing,
 * fading and erasing, and through its class being switched off and on. Saved lists are read into a
 * second manager to see what survives. Taking the log also empties it, so later expectations hold
 * only what happened since. Timed stops need the fake clock moved first and the scheduler's due
 * tasks run afterwards.
 */
#include "engine/stage/AudioManager.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "tests/engine/stage/RecordingAudioPlayer.h"
#include "tests/support/FakeClock.h"
#include "tools/assembler/LoadedScenario.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using Log = std::vector<std::string>;

// The values are resource indices and must keep the order in which scenario() adds the resources.
enum Resource { Music, Effect, Voice, LoopVoice, Bad };

tools::ScenarioBuilder scenario()
{
    tools::ScenarioBuilder s;
    // Nothing passed to load or play says that a sound loops. The sounds that come back as looping
    // are those whose resource names begin with "loop_".
    s.resource("loop_music", "audio", "file-ogg", "bgm.ogg");
    s.resource("effect", "audio", "file-wav", "se.wav");
    s.resource("voice", "audio", "file-wav", "v.wav");
    s.resource("loop_voice", "audio", "file-wav", "lv.wav");
    s.resource("bad", "audio", "file-wav", "missing.wav");
    return s;
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() { manager.setPlayer(player); }

    std::vector<std::uint8_t> saved()
    {
        zolib2::ByteArrayOutputStream out;
        manager.save(out);
        return {out.data(), out.data() + out.size()};
    }

    // The clock and the scenario are declared before the manager, so they are ready when it is
    // built and outlive it.
    FakeClock clock{1000};
    tools::LoadedScenario loaded{scenario()};
    std::shared_ptr<RecordingAudioPlayer> player = std::make_shared<RecordingAudioPlayer>();
    qor::AudioManager manager{&loaded.reader()};
};

TEST_F(AudioManagerTest, ClassChainsScaleTheVolumeThePlayerGets)
{
    ASSERT_TRUE(manager.setClassParent(2, 0));
    manager.setClassVolume(0, 8000);
    manager.setClassVolume(2, 5000);
    manager.load(1, 2, Effect, 10000);
    manager.load(2, 2, Effect, 3333);
    manager.load(3, 12, Effect, 7000);
    // Both classes count for a sound in class 2: 10000 x 0.8 x 0.5 = 4000, and 3333 gives 1333
    // with the fraction dropped. Class 12 does not exist, so 7000 goes through unscaled.
    EXPECT_EQ(player->take(), (Log{"open effect 0", "volume 0 4000", "open effect 1", "volume 1 1333",
                                   "open effect 2", "volume 2 7000"}));
    manager.setClassVolume(0, 10000);
    // A class change sends the volume again to each open slot, even to slot 2, which it does not
    // affect. 3333 halved is 1666.5 and becomes 1666.
    EXPECT_EQ(player->take(), (Log{"volume 0 5000", "volume 1 1666", "volume 2 7000"}));
    manager.setClassVolume(0, 20000);
    EXPECT_EQ(manager.getClassVolume(0), 10000) << "clamped";
    EXPECT_TRUE(manager.isClassEnabled(12));
    EXPECT_EQ(manager.getClassVolume(-1), 10000);
    manager.setVolume(3, -50, 0);
    EXPECT_EQ(manager.getEffectiveVolume(3), 0);
}

TEST_F(AudioManagerTest, ParentsThatCloseACycleAreRefused)
{
    EXPECT_FALSE(manager.setClassParent(1, 1));
    EXPECT_TRUE(manager.setClassParent(1, 2));
    EXPECT_TRUE(manager.setClassParent(2, 3));
    // The chain already runs from 1 to 2 to 3, so making 1 the parent of 3 would let a walk up the
    // parents go round without end.
    EXPECT_FALSE(manager.setClassParent(3, 1));
    // A parent of -1 detaches the class and cannot close a cycle.
    EXPECT_TRUE(manager.setClassParent(3, -1));
    EXPECT_FALSE(manager.setClassParent(10, 0));
    // The refused cycle left the chain walkable.
    manager.setClassEnabled(3, false);
    manager.load(1, 1, Effect, 10000);
    // Class 1 reaches the switched-off class 3 through 2, so the resource is only probed and no
    // slot is opened.
    EXPECT_EQ(player->take(), (Log{"probe effect"}));
}

TEST_F(AudioManagerTest, ASwitchedOffClassHoldsNothingAndBringsItsLoopsBack)
{
    manager.setClassParent(2, 0);
    manager.load(1, 0, Music, 10000);
    manager.play(1, false);
    manager.load(2, 2, Effect, 10000);
    manager.load(3, 3, Voice, 10000);
    manager.play(3, true);
    manager.load(4, 3, LoopVoice, 10000);
    manager.play(4, true);
    player->take();

    manager.setClassEnabled(0, false);
    EXPECT_EQ(player->take(), (Log{"close 0", "close 1"})) << "its child class too";
    EXPECT_TRUE(manager.isClassEnabled(2)) << "its own switch";
    manager.setClassEnabled(0, true);
    // Reopened sounds get new slots, 4 and 5, as the player's numbers go on counting. The music
    // plays again because it loops; the effect was never started and is only opened.
    EXPECT_EQ(player->take(),
              (Log{"open loop_music 4", "volume 4 10000", "play 4", "open effect 5", "volume 5 10000"}));

    manager.setClassEnabled(3, false);
    EXPECT_FALSE(manager.hasSound(3)) << "a one-shot voice is erased";
    EXPECT_TRUE(manager.hasSound(4)) << "a looping one is kept";
    // Loaded while its class is off: only probed, yet it remembers that it
    // loops.
    manager.load(5, 3, LoopVoice, 10000);
    // The play request cannot be carried out now but is remembered, and takes effect when the
    // class comes back on.
    manager.play(5, false);
    EXPECT_FALSE(manager.isPlaying(5));
    player->take();
    manager.setClassEnabled(3, true);
    // Sounds 4 and 5 both return, although they were loaded on different sides of the switch.
    EXPECT_EQ(player->take(), (Log{"open loop_voice 6", "volume 6 10000", "play 6", "open loop_voice 7",
                                   "volume 7 10000", "play 7"}));
    EXPECT_TRUE(manager.isPlaying(5));
}

TEST_F(AudioManagerTest, FadesThatEndInAStopAreTimed)
{
    auto& scheduler = zolib2::TimerTaskScheduler::getInstance();
    manager.load(1, 0, Voice, 8000);
    manager.play(1, true);
    player->take();
    manager.stopWithFade(1, 1000);
    EXPECT_EQ(player->take(), (Log{"fade 0 0 1000"}));
    scheduler.runDueTasks();
    // The fade began at 1000 and lasts 1000 ms, so with the margin the stop is due at 2020 and
    // must not have happened at 2019.
    clock.set(2019);
    scheduler.runDueTasks();
    EXPECT_TRUE(manager.hasSound(1)) << "the deadline and the 20 ms margin";
    clock.set(2020);
    scheduler.runDueTasks();
    EXPECT_FALSE(manager.hasSound(1));
    EXPECT_EQ(player->take(), (Log{"stop 0", "close 0"}));

    manager.load(2, 0, Voice, 8000);
    manager.play(2, true);
    player->take();
    manager.stopWithFade(2, -5);
    // The negative time is passed to the player as it is, and the stop follows at once without
    // waiting for the scheduler.
    EXPECT_EQ(player->take(), (Log{"fade 1 0 -5", "stop 1"}));
    EXPECT_TRUE(manager.hasSound(2)) << "a negative fade does not erase";
    manager.play(2, true);
    // The sound was played to be erased, and zero, unlike a negative time, honours that.
    manager.stopWithFade(2, 0);
    EXPECT_FALSE(manager.hasSound(2));
    manager.load(3, 0, Effect, 8000);
    manager.play(3, false);
    manager.stopWithFade(3, 0);
    EXPECT_TRUE(manager.hasSound(3)) << "played not to be erased";
    // An id without a sound must be harmless.
    manager.stopWithFade(99, 100);
}

TEST_F(AudioManagerTest, TheSavedListBringsBackLoopsAndDropsOneShots)
{
    manager.load(1, 0, Music, 9000);
    manager.play(1, false);
    manager.load(2, 1, Effect, 10000);
    manager.load(3, 3, Voice, 10000);
    manager.play(3, true);
    std::vector<std::uint8_t> bytes = saved();
    // count, then per sound: id, class, name, erase, looping, volume.
    zolib2::MemoryInputStream head(bytes.data(), bytes.size());
    std::uint32_t values[3];
    for (auto& v : values)
        zolib2::readInt32(head, &v);
    // The one-shot is still counted in the saved list; it is dropped only when the list is loaded.
    EXPECT_EQ(values[0], 3u);
    EXPECT_EQ(values[1], 1u);
    std::string name;
    zolib2::readString(head, &name, 100);
    EXPECT_EQ(name, "loop_music");
    EXPECT_EQ(head.readByte(), 0);
    EXPECT_EQ(head.readByte(), 1);

    auto other = std::make_shared<RecordingAudioPlayer>();
    qor::AudioManager restored(&loaded.reader());
    restored.setPlayer(other);
    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    ASSERT_TRUE(restored.load(in));
    // The order of saving decides the new slots. The looping music starts again, while the effect
    // is opened without being played.
    EXPECT_EQ(other->take(),
              (Log{"open loop_music 0", "volume 0 9000", "play 0", "open effect 1", "volume 1 10000"}));
    EXPECT_FALSE(restored.hasSound(3));

    // The cuts fall inside the count, the first sound's class, its name and the last sound's
    // volume, so a short read is tried at different kinds of field.
    for (std::size_t cut : {std::size_t{2}, std::size_t{10}, std::size_t{20}, bytes.size() - 1}) {
        qor::AudioManager partial(&loaded.reader());
        zolib2::MemoryInputStream shortIn(bytes.data(), cut);
        EXPECT_FALSE(partial.load(shortIn)) << "cut at " << cut;
    }
}

TEST_F(AudioManagerTest, ResourcesTheScenarioNoLongerHasAreDroppedOnLoad)
{
    zolib2::ByteArrayOutputStream out;
    zolib2::writeInt32(out, 2);
    // Both entries use id 7. The unknown one has to be read in full before it is dropped, or the
    // second would be read from the wrong place.
    for (const char* name : {"gone", "effect"}) {
        zolib2::writeInt32(out, 7);
        zolib2::writeInt32(out, 0);
        zolib2::writeString(out, name);
        std::uint8_t flags[2] = {0, 0};
        out.write(flags, 2);
        zolib2::writeInt32(out, 10000);
    }
    zolib2::MemoryInputStream in(out.data(), out.size());
    ASSERT_TRUE(manager.load(in));
    EXPECT_EQ(player->take(), (Log{"open effect 0", "volume 0 10000"}));
    ASSERT_TRUE(manager.reset());
    EXPECT_FALSE(manager.hasSound(7));
}

TEST_F(AudioManagerTest, SoundsWithoutASlotAreKeptAndSaved)
{
    // No player is set, so there is never a slot, but the sound and its state are still kept.
    qor::AudioManager silent(&loaded.reader());
    silent.load(1, 0, Music, 10000);
    silent.play(1, false);
    EXPECT_FALSE(silent.isPlaying(1));
    // This resource gets no usable slot even with a player, yet the sound stays in the list.
    manager.load(2, 0, Bad, 10000);
    manager.play(2, false);
    EXPECT_FALSE(manager.isPlaying(2));
    EXPECT_TRUE(manager.hasSound(2));
    EXPECT_FALSE(manager.isPlaying(3));
    zolib2::ByteArrayOutputStream out;
    silent.save(out);
    // The count alone takes four bytes, so anything beyond that means the silent sound was written
    // too.
    EXPECT_GT(out.size(), 4u);
}

} // namespace
} // namespace velto::test
