// Commands 208-214 run through the decoder over a manager whose player
// records what it is asked.
#include "engine/stage/AudioCmdExecutor.h"
#include "engine/stage/AudioManager.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/engine/stage/RecordingAudioPlayer.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace scripts;
using Log = std::vector<std::string>;

// The enumeration is unscoped so that its names can be passed as plain command numbers.
enum AudioCommand : std::uint16_t {
    LoadAndPlay = 208,
    StopOrErase = 209,
    Load = 210,
    Erase = 211,
    Play = 212,
    StopWithFade = 213,
    Volume = 214,
};

// Thirteen resources: "res0" to "res12".
ScenarioBuilder withResources()
{
    ScenarioBuilder s;
    for (int i = 0; i < 13; ++i)
        s.resource("res" + std::to_string(i), "audio", "file-wav", "r.wav");
    return s;
}

// Ties a script to a manager and a recording player. The members depend on their order: the
// manager needs the harness's scenario and the executor needs the manager, so harness must stay
// first and executor last. The constructor connects the player and the executor before a script
// can run.
class AudioScript {
public:
    explicit AudioScript(const ScenarioBuilder& s) : harness(s)
    {
        manager->setPlayer(player);
        harness.decoder().registerExecutor(&executor);
    }

    ScriptHarness harness;
    std::shared_ptr<RecordingAudioPlayer> player = std::make_shared<RecordingAudioPlayer>();
    std::shared_ptr<qor::AudioManager> manager = std::make_shared<qor::AudioManager>(&harness.scenario());
    qor::AudioCmdExecutor executor{manager};
};

TEST(AudioCommands, LoadAndPlayThenStopAndErase)
{
    ScenarioBuilder s = withResources();
    // Parameter 0 is the sound's id and parameter 1 the resource, so sound 5 plays "res12".
    s.code().command(LoadAndPlay, {{0, num(5)}, {1, num(12)}});
    s.code().command(Print, {{0, num(1)}});
    s.code().command(StopWithFade, {{0, num(5)}});
    s.code().end();
    AudioScript a(s);
    // The held Print keeps the script between the play and the stop, where the playing sound can
    // be observed.
    a.harness.recorder().setHolding(true);
    a.harness.run(100);
    ASSERT_TRUE(a.harness.recorder().isRunning());
    EXPECT_TRUE(a.manager->isPlaying(5)) << "the script went on at once";
    a.harness.recorder().finish();
    ASSERT_TRUE(a.harness.run());
    // The sound has id 5, but the player knows it by its slot, 0. The missing fade time means
    // stopping at once, and the missing erase parameter means closing as well.
    EXPECT_EQ(a.player->take(), (Log{"open res12 0", "volume 0 10000", "play 0", "stop 0", "close 0"}));
    EXPECT_FALSE(a.manager->hasSound(5)) << "played to be erased when stopped";
}

TEST(AudioCommands, ParametersTakeTheirDefaultsAndAMissingResourceDoesNothing)
{
    ScenarioBuilder s = withResources();
    s.code().command(LoadAndPlay, {{0, num(1)}});
    s.code().command(LoadAndPlay, {{0, num(2)}, {1, num(-1)}});
    s.code().command(Load, {{0, num(3)}});
    // Parameters are found by their number, not their place: 1 is the resource, 2 the erase flag,
    // 3 the volume and 4 the class. Number 9 is ignored, and the absent 0 makes this sound 0.
    s.code().command(LoadAndPlay, {{4, num(2)}, {3, num(5000)}, {2, num(0)}, {1, num(3)}, {9, num(77)}});
    s.code().end();
    AudioScript a(s);
    a.manager->setClassVolume(2, 5000);
    ASSERT_TRUE(a.harness.run());
    // A single open shows that the first three commands did nothing. The volume is 5000 x 5000 /
    // 10000 = 2500.
    EXPECT_EQ(a.player->take(), (Log{"open res3 0", "volume 0 2500", "play 0"}));
    EXPECT_FALSE(a.manager->hasSound(1));
    EXPECT_FALSE(a.manager->hasSound(2));
    EXPECT_FALSE(a.manager->hasSound(3));
    ASSERT_TRUE(a.manager->hasSound(0)) << "id 0 by default";
    // A fade of 0 stops at once, so only the erase flag decides whether the sound stays.
    a.manager->stopWithFade(0, 0);
    EXPECT_TRUE(a.manager->hasSound(0)) << "id 2 said: not to be erased";
}

TEST(AudioCommands, LoadPlayVolumeAndErase)
{
    ScenarioBuilder s = withResources();
    // Load has its own numbering: 2 is the volume and 3 the class, with no erase flag between.
    s.code().command(Load, {{0, num(1)}, {1, num(4)}, {2, num(6000)}, {3, num(1)}});
    s.code().command(Play, {{0, num(1)}});
    s.code().command(Volume, {{0, num(1)}, {1, num(3000)}, {2, num(2000)}});
    s.code().command(Volume, {{0, num(1)}});
    s.code().command(Erase, {{0, num(1)}});
    s.code().end();
    AudioScript a(s);
    a.manager->setClassVolume(1, 5000);
    ASSERT_TRUE(a.harness.run());
    // Class 1 halves each volume: 6000 becomes 3000, 3000 becomes the fade's 1500, and the last
    // command's default of 10000 becomes 5000 with no fade.
    EXPECT_EQ(a.player->take(), (Log{"open res4 0", "volume 0 3000", "play 0", "fade 0 1500 2000",
                                     "volume 0 5000", "close 0"}));
    EXPECT_FALSE(a.manager->hasSound(1));
}

TEST(AudioCommands, StopOrEraseFadesOutOrErasesAtOnce)
{
    ScenarioBuilder s = withResources();
    s.code().command(LoadAndPlay, {{0, num(5)}, {1, num(2)}});
    s.code().command(StopOrErase, {{0, num(5)}, {1, num(500)}});
    // Played with the erase flag at 0, so that only the stop command itself can be the reason for
    // its removal.
    s.code().command(LoadAndPlay, {{0, num(6)}, {1, num(2)}, {2, num(0)}});
    s.code().command(StopOrErase, {{0, num(6)}});
    s.code().end();
    AudioScript a(s);
    std::uint32_t start = a.harness.clock().now();
    ASSERT_TRUE(a.harness.run());
    EXPECT_FALSE(a.manager->hasSound(6)) << "no fade: erased, whatever it was played for";
    ASSERT_TRUE(a.manager->hasSound(5));
    // Passes of the main loop, each sleeping until the next due task.
    auto& scheduler = zolib2::TimerTaskScheduler::getInstance();
    // Limited to ten passes, so a fade that never ends fails the test and does not hang it.
    for (int pass = 0; pass < 10 && a.manager->hasSound(5); ++pass) {
        // The signed difference still orders the two times when the 32-bit clock wraps, and a task
        // already due does not move the clock back.
        if (static_cast<std::int32_t>(scheduler.nextDue() - a.harness.clock().now()) > 0)
            a.harness.clock().set(scheduler.nextDue());
        scheduler.runDueTasks();
    }
    // 500 ms of fade and a margin of 20 ms make 520; the tolerance allows for time passed while
    // the script ran.
    EXPECT_NEAR(a.harness.clock().now() - start, 520.0, 10.0);
    EXPECT_FALSE(a.manager->hasSound(5)) << "about 520 ms later";
}

} // namespace
} // namespace velto::test
