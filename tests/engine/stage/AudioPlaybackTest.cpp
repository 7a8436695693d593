// The audio manager over the real player and a mixer driven by hand: what
// the script's sounds sound like, and what auto-click hears of a voice.
#include "engine/stage/AudioManager.h"
#include "engine/stage/AudioPlayerMixer.h"

#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/sound/SoundDevice.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"
#include "tools/assembler/LoadedScenario.h"
#include "tools/sound/ImaAdpcmEncoder.h"
#include "tools/sound/WarWriter.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

// The values are indices into the scenario's resources in the order scenario() adds them, bgm
// first and voice second, so both lists must change together.
enum Resource { Music, Voice };

class AudioPlaybackTest : public ::testing::Test {
protected:
    AudioPlaybackTest()
    {
        dir.write("sound/voice.wav", tools::imaAdpcmWave(tools::encodeImaAdpcm(
                                         1, 22050, std::vector<std::int16_t>(2000, 9000))));
        tools::WarWriter war;
        tools::WarSound music;
        music.format = tools::WaveFormat::pcm(2, 44100, 16);
        music.data = tools::samplesToBytes(std::vector<std::int16_t>(2 * 1000, 12000));
        music.loopCount = -1;
        // Looping without end and marked for streaming, these 1000 stereo frames hold 12000
        // throughout, so any drop in the mixed level comes from volume.
        music.preferStreaming = true;
        war.add(music);
        dir.write("sound/bgm.war", war.build());
        manager.setPlayer(player);
    }

    static tools::ScenarioBuilder scenario()
    {
        tools::ScenarioBuilder s;
        s.archiveResource("bgm", "audio", "file-war", "BGM.WAR", 0);
        s.resource("voice", "audio", "file-wav", "voice.wav");
        return s;
    }
    static std::shared_ptr<zolib2::SoundDevice> manualDevice()
    {
        auto device = std::make_shared<zolib2::SoundDevice>();
        device->createManual(1024);
        return device;
    }
    std::shared_ptr<qor::AudioPlayerMixer> makePlayer()
    {
        return std::make_shared<qor::AudioPlayerMixer>(dir.file("sound"), device,
                                                       qor::AudioFader::Ticks::Manual);
    }
    // Returns the left sample of the last frame mixed, so 100 frames give out[198]. Each call
    // moves playback on by that many frames, and frames must be at least 1.
    int mixLeft(std::uint32_t frames)
    {
        std::vector<std::int16_t> out(2 * frames);
        device->mix(out.data(), frames);
        return out[2 * (frames - 1)];
    }

    // Initialisation follows this order: makePlayer() reads dir and device, and manager needs
    // loaded. The constructor body writes the sound files afterwards, still before a test opens
    // one.
    FakeClock clock{1000};
    TempDir dir;
    tools::LoadedScenario loaded{scenario()};
    std::shared_ptr<zolib2::SoundDevice> device = manualDevice();
    std::shared_ptr<qor::AudioPlayerMixer> player = makePlayer();
    qor::AudioManager manager{&loaded.reader()};
};

TEST_F(AudioPlaybackTest, AVoiceIsHeardWhileItPlaysAndNotAfter)
{
    manager.setClassVolume(3, 5000);
    manager.load(10, 3, Voice, 10000);
    manager.play(10, true);
    EXPECT_TRUE(manager.isPlaying(10));
    EXPECT_NEAR(mixLeft(100), 9000 / 2, 40) << "through the class volume, ADPCM-near";
    // With the 100 frames already mixed this makes 4200, past the voice's 4000.
    mixLeft(4100); // 2000 samples at 22050 Hz are 4000 output frames
    EXPECT_FALSE(manager.isPlaying(10));
    EXPECT_TRUE(manager.hasSound(10)) << "ended by itself, the record stays";
}

TEST_F(AudioPlaybackTest, LoopingMusicFadesOutStopsAndComesBackWithASave)
{
    manager.load(1, 0, Music, 10000);
    manager.play(1, false);
    EXPECT_EQ(mixLeft(3000), 12000) << "looping past its 1000 frames";

    zolib2::ByteArrayOutputStream out;
    manager.save(out);
    // This second player mixes into the same device, so the restored music must be erased before
    // the levels below are measured.
    auto restoredPlayer = makePlayer();
    qor::AudioManager restored(&loaded.reader());
    restored.setPlayer(restoredPlayer);
    zolib2::MemoryInputStream in(out.data(), out.size());
    ASSERT_TRUE(restored.load(in));
    EXPECT_TRUE(restored.isPlaying(1));

    manager.stopWithFade(1, 100);
    restored.erase(1);
    // Ten ticks span a fade of 100, so five bring 12000 down to 6000 and the next five to silence.
    for (int i = 0; i < 5; ++i)
        player->getFader()->tick();
    EXPECT_NEAR(mixLeft(16), 6000, 2) << "half way down";
    for (int i = 0; i < 5; ++i)
        player->getFader()->tick();
    EXPECT_EQ(mixLeft(16), 0);
    EXPECT_TRUE(manager.isPlaying(1)) << "silent until the timed stop";
    auto& scheduler = zolib2::TimerTaskScheduler::getInstance();
    // Fader ticks change only the volume. The stop itself is a scheduler task, so it takes the
    // clock moving beyond the fade's 100 and another run of the due tasks.
    scheduler.runDueTasks();
    clock.advance(120);
    scheduler.runDueTasks();
    EXPECT_FALSE(manager.isPlaying(1));
    EXPECT_TRUE(manager.hasSound(1)) << "played not to be erased";
}

} // namespace
} // namespace velto::test
