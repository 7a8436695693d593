/*
 * Checks the mixing player from resource record to mixed samples. SoundFolder writes real sound
 * files, audio() and warField() build the records that name them, and the player turns a record
 * into a slot number that the later calls take. The first tests need no output and look at volume
 * conversion, opening and slot reuse. PlayingTest adds a device that advances only when a test
 * mixes, and fades move only when a test ticks the fader, so levels can be compared exactly.
 */
#include "engine/stage/AudioPlayerMixer.h"

#include "baselib/sound/SoundDevice.h"
#include "engine/script/XekReader.h"
#include "tests/support/TempDir.h"
#include "tools/sound/ImaAdpcmEncoder.h"
#include "tools/sound/OggVorbisWriter.h"
#include "tools/sound/SoundSynth.h"
#include "tools/sound/WarWriter.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using qor::AudioFader;
using qor::AudioPlayerMixer;
using qor::ResourceRecord;

// Builds the field that names one archive entry: the file name, a zero byte, then the index in
// four bytes, lowest first. Index 3 after "music.war" gives 14 bytes ending in 03 00 00 00. The
// zeros are part of the value, so it must stay a std::string with its length and not pass through
// a C string.
std::string warField(const std::string& archive, std::uint32_t index)
{
    std::string field = archive;
    field += '\0';
    for (int i = 0; i < 4; ++i)
        field += static_cast<char>(index >> (8 * i));
    return field;
}

ResourceRecord audio(const std::string& format, const std::string& file)
{
    return {"a", "audio", format, file};
}

// The sound folder: a plain and an ADPCM WAVE file, an Ogg file and an
// archive whose entry 3 loops forever and prefers streaming.
class SoundFolder {
public:
    SoundFolder()
    {
        // One constant level lets a test read the volume from any mixed sample, whatever the
        // position in the sound.
        const std::vector<std::int16_t> level(2000, 20000);
        dir.write("se.wav", tools::pcmWave(1, 44100, level));
        dir.write("voice.wav", tools::imaAdpcmWave(tools::encodeImaAdpcm(1, 22050, level)));
        dir.write("bgm.ogg", tools::encodeOggVorbis(1, 22050, tools::testSignal(1, 22050, 3000).samples));
        tools::WarWriter war;
        // Three short fillers take entries 0 to 2, which puts the looping sound at entry 3. The
        // tests rely on that index, and on 4 being past the end.
        for (int i = 0; i < 3; ++i) {
            tools::WarSound s;
            s.format = tools::WaveFormat::pcm(1, 44100, 16);
            s.data = tools::samplesToBytes(std::vector<std::int16_t>(100, static_cast<std::int16_t>(i)));
            war.add(s);
        }
        tools::WarSound loop;
        loop.format = tools::WaveFormat::pcm(1, 44100, 16);
        loop.data = tools::samplesToBytes(level);
        loop.loopCount = -1;
        loop.preferStreaming = true;
        war.add(loop);
        dir.write("music.war", war.build());
    }

    TempDir dir;
};

TEST(AudioPlayerMixer, VolumesBecomeHundredthsOfADecibel)
{
    struct Case {
        int volume, hundredths;
    };
    // The scale is 2000 * log10(volume / 10000): half volume gives -602 and volume 1 gives -8000.
    // Zero has no logarithm and maps to the floor of -10000, and volumes outside 0 to 10000 are
    // held at the ends.
    for (Case c : {Case{10000, 0}, Case{5000, -602}, Case{1, -8000}, Case{0, -10000}, Case{20000, 0},
                   Case{-5, -10000}})
        EXPECT_EQ(AudioPlayerMixer::toHundredthsOfDecibel(c.volume), c.hundredths) << c.volume;
    // The round trip is not exact because fractions are cut off: 7000 is -309.8, kept as -309,
    // which converts back to 7006. 9999 is less than one hundredth below full and comes back as
    // 10000.
    EXPECT_EQ(AudioPlayerMixer::fromHundredthsOfDecibel(AudioPlayerMixer::toHundredthsOfDecibel(7000)), 7006);
    EXPECT_EQ(AudioPlayerMixer::fromHundredthsOfDecibel(AudioPlayerMixer::toHundredthsOfDecibel(9999)),
              10000);
}

TEST(AudioPlayerMixer, OpensEveryAudioFormatInsideTheSoundFolderOnly)
{
    SoundFolder folder;
    AudioPlayerMixer player(folder.dir.path(), nullptr, AudioFader::Ticks::Manual);
    struct Case {
        ResourceRecord resource;
        bool opens;
    };
    // File names match without regard to case, an archive needs an index that exists, and a path
    // with a parent folder is refused. An existing file is not enough: the format must be known
    // and the resource type must be audio.
    const Case cases[] = {
        {audio("file-wav", "se.wav"), true},       {audio("file-wav", "VOICE.WAV"), true},
        {audio("file-ogg", "bgm.ogg"), true},      {audio("file-war", warField("music.war", 3)), true},
        {audio("file-war", "music.war"), false},   {audio("file-war", warField("music.war", 4)), false},
        {audio("file-wav", "missing.wav"), false}, {audio("file-wav", "..\\se.wav"), false},
        {audio("file-mp3", "se.wav"), false},      {{"a", "image", "file-wav", "se.wav"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(player.openReader(&c.resource) != nullptr, c.opens)
            << c.resource.format << " " << c.resource.fileField;
    EXPECT_FALSE(player.openReader(nullptr));

    ResourceRecord entry3 = audio("file-war", warField("music.war", 3));
    bool endless = false;
    EXPECT_TRUE(player.probe(&entry3, &endless));
    EXPECT_TRUE(endless);
    // The probe reports through its pointer, so with null it returns false even for an entry that
    // opens.
    EXPECT_FALSE(player.probe(&entry3, nullptr));
    ResourceRecord missing = audio("file-wav", "missing.wav");
    EXPECT_FALSE(player.probe(&missing, &endless));
    EXPECT_EQ(player.open(&missing, &endless), -1);
}

TEST(AudioPlayerMixer, SlotsAreNewPerOpenAndReusedOnceClosed)
{
    SoundFolder folder;
    AudioPlayerMixer player(folder.dir.path(), nullptr, AudioFader::Ticks::Manual);
    ResourceRecord se = audio("file-wav", "se.wav");
    int a = player.open(&se, nullptr);
    int b = player.open(&se, nullptr);
    EXPECT_NE(a, b);
    player.close(a);
    EXPECT_EQ(player.open(&se, nullptr), a);
    // Slots a and b are still held, so each of these opens takes the same third slot and the count
    // stays at 3.
    for (int i = 0; i < 100; ++i)
        player.close(player.open(&se, nullptr));
    EXPECT_EQ(player.getSlotCount(), 3);
    // Numbers without a slot are accepted: queries answer 0 or false, and play and close do
    // nothing.
    EXPECT_EQ(player.getVolume(99), 0);
    EXPECT_FALSE(player.isPlaying(99));
    player.play(-1, nullptr);
    player.close(99);
}

TEST(AudioPlayerMixer, WithoutADeviceSoundsOpenButPlayNothing)
{
    SoundFolder folder;
    // This device was never created, so there is no output, yet a sound still gets a slot and its
    // endless flag.
    AudioPlayerMixer player(folder.dir.path(), std::make_shared<zolib2::SoundDevice>(),
                            AudioFader::Ticks::Manual);
    ResourceRecord loop = audio("file-war", warField("music.war", 3));
    bool endless = false;
    int slot = player.open(&loop, &endless);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(endless);
    // Cleared so that the next check proves play() reports the flag itself, not what open() left
    // behind.
    endless = false;
    player.play(slot, &endless);
    EXPECT_TRUE(endless);
    EXPECT_FALSE(player.isPlaying(slot));
    player.setVolume(slot, 3000);
    // With nothing to set the volume on, the answer stays at full.
    EXPECT_EQ(player.getVolume(slot), 10000);
    player.fadeVolume(slot, 0, 500);
    player.getFader()->tick();
    EXPECT_FALSE(player.getFader()->isTimerRunning()) << "a fader without a target does nothing";
}

std::shared_ptr<zolib2::SoundDevice> manualDevice()
{
    auto device = std::make_shared<zolib2::SoundDevice>();
    device->createManual(1024);
    return device;
}

class PlayingTest : public ::testing::Test {
protected:
    // Mixes 16 stereo frames and returns the left sample of the last one, index 30. Playback moves
    // on 16 frames with each call.
    int leftSample()
    {
        std::vector<std::int16_t> out(2 * 16);
        device->mix(out.data(), 16);
        return out[30];
    }

    // The player's initialiser uses folder and device, so both must be declared before it.
    SoundFolder folder;
    std::shared_ptr<zolib2::SoundDevice> device = manualDevice();
    AudioPlayerMixer player{folder.dir.path(), device, AudioFader::Ticks::Manual};
    ResourceRecord se = audio("file-wav", "se.wav");
};

TEST_F(PlayingTest, PlaysAtTheVolumeItIsGiven)
{
    int slot = player.open(&se, nullptr);
    player.play(slot, nullptr);
    EXPECT_TRUE(player.isPlaying(slot));
    EXPECT_EQ(leftSample(), 20000);
    player.setVolume(slot, 5000);
    EXPECT_EQ(leftSample(), 10000) << "-6.02 dB";
    player.setVolume(slot, 7000);
    // The volume is read back from whole hundredths of a decibel, hence 7006 for 7000.
    EXPECT_EQ(player.getVolume(slot), 7006);
    player.stop(slot);
    EXPECT_FALSE(player.isPlaying(slot));
    player.play(slot, nullptr);
    EXPECT_TRUE(player.isPlaying(slot));
    player.close(slot);
    EXPECT_FALSE(player.isPlaying(slot));
    EXPECT_EQ(leftSample(), 0) << "closing stops the sound";
}

TEST_F(PlayingTest, FadesRampTheMixersVolumeUntilStopped)
{
    int slot = player.open(&se, nullptr);
    player.play(slot, nullptr);
    AudioFader& fader = *player.getFader();
    player.fadeVolume(slot, 0, 100);
    EXPECT_TRUE(fader.isTimerRunning());
    // Ten ticks span a fade of 100, so the fifth stands at 10000 * 5 / 10. The tenth reaches zero
    // and ends the timer without a stop.
    for (int i = 0; i < 5; ++i)
        fader.tick();
    EXPECT_EQ(player.getVolume(slot), 5000) << "half way";
    for (int i = 0; i < 5; ++i)
        fader.tick();
    EXPECT_EQ(leftSample(), 0);
    EXPECT_FALSE(fader.isTimerRunning());

    player.setVolume(slot, 10000);
    player.fadeVolume(slot, 0, 1000);
    fader.tick();
    // One tick into a long fade the volume is still far from zero, so a stop that jumped to the
    // end volume would show below.
    int reached = player.getVolume(slot);
    player.stop(slot);
    EXPECT_FALSE(fader.isTimerRunning()) << "stop ends the fade";
    fader.tick();
    EXPECT_EQ(player.getVolume(slot), reached) << "without setting its end volume";

    // A fade of length 0 needs no tick. 2000 becomes -1397 hundredths and reads back as 2002.
    player.fadeVolume(slot, 2000, 0);
    EXPECT_EQ(player.getVolume(slot), 2002) << "no time: at once, -13.97 dB";
}

TEST_F(PlayingTest, LongSoundsStream)
{
    ResourceRecord loop = audio("file-war", warField("music.war", 3));
    int slot = player.open(&loop, nullptr);
    player.play(slot, nullptr);
    EXPECT_TRUE(player.isPlaying(slot));
    EXPECT_EQ(leftSample(), 20000);
    // Past the 2000 samples: the stream loops the whole sound.
    std::vector<std::int16_t> out(2 * 1000);
    // With the 16 frames mixed above, the third block starts at frame 2016, which is 16 frames
    // into the second round of the 2000-sample loop.
    for (int i = 0; i < 3; ++i)
        device->mix(out.data(), 1000);
    EXPECT_EQ(out[0], 20000);
    EXPECT_TRUE(player.isPlaying(slot));
}

} // namespace
} // namespace velto::test
