/*
 * Pulls frames out of a SoundMixer by hand and compares them with values worked out in the tests.
 * The usual path is to create a mixer, take a buffer from it, write PCM bytes, start it with play
 * and then fetch interleaved 16-bit output through the mix helper. Playback is observed only
 * through the frames a test asks for, so positions and notifications can be checked exactly. For
 * resampling the expected output comes from modelMix, which has to agree with the mixer's
 * fixed-point rounding to the last bit.
 */
#include "baselib/platform/SoundMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using zolib2::platform::MixerBuffer;
using zolib2::platform::PcmFormat;
using zolib2::platform::SoundMixer;

std::vector<std::uint8_t> bytesOf(const std::vector<std::int16_t>& samples)
{
    // Copies the samples in the host's byte order, which matches the little-endian order modelMix
    // reads only on a little-endian machine. Callers pass the temporary's data straight to write,
    // so write has to copy it before returning.
    std::vector<std::uint8_t> out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

std::vector<std::int16_t> mix(SoundMixer& mixer, std::uint32_t frames)
{
    std::vector<std::int16_t> out(frames * mixer.getOutputChannels());
    mixer.mix(out.data(), frames);
    return out;
}

TEST(SoundMixer, AtTheOutputRateAndFullVolumeSamplesPassUnchangedAndTheBufferStopsAtItsEnd)
{
    auto mixer = SoundMixer::create(44100, 2, 1024);
    std::vector<std::int16_t> samples = {1, -1, 32767, -32768, 1234, -4321};
    auto buffer = mixer->createBuffer({2, 44100, 16}, 12);
    ASSERT_TRUE(buffer);
    buffer->write(0, bytesOf(samples).data(), 12);
    buffer->play(false);
    // The 12 bytes are three stereo frames, so of the five frames mixed the last two, four
    // samples, must be silent.
    std::vector<std::int16_t> out = mix(*mixer, 5);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin(), out.begin() + 6), samples);
    EXPECT_EQ(std::vector<std::int16_t>(out.begin() + 6, out.end()), std::vector<std::int16_t>(4, 0));
    EXPECT_FALSE(buffer->isPlaying());
    // Starts at 99 so that the later 0 proves the call stored the rewound position.
    std::uint32_t play = 99;
    buffer->getCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
}

TEST(SoundMixer, VolumesAreHundredthsOfADecibel)
{
    auto mixer = SoundMixer::create(44100, 2, 1024);
    auto buffer = mixer->createBuffer({1, 44100, 16}, 2);
    const std::vector<std::int16_t> one = {20000};
    buffer->write(0, bytesOf(one).data(), 2);
    for (int volume : {0, -1, -602, -2000, -6000, -9999, -10000}) {
        ASSERT_TRUE(buffer->setVolume(volume));
        EXPECT_EQ(buffer->getVolume(), volume);
        // The buffer holds a single frame, which the previous round played out, so each round
        // rewinds before playing.
        buffer->setCurrentPosition(0);
        buffer->play(false);
        std::vector<std::int16_t> out = mix(*mixer, 1);
        // Hundredths of a decibel divided by 100 and then by 20 give the exponent: -602 yields
        // 10^-0.301, about half, so 20000 becomes 10000. The lowest volume, -10000, is taken as
        // full silence.
        double expected = volume == -10000 ? 0 : 20000 * std::pow(10.0, volume / 2000.0);
        EXPECT_NEAR(out[0], expected, 1.0) << volume;
        EXPECT_EQ(out[0], out[1]) << "mono goes to both sides";
    }
    EXPECT_FALSE(buffer->setVolume(1));
    EXPECT_FALSE(buffer->setVolume(-10001));
    EXPECT_EQ(buffer->getVolume(), -10000);
}

TEST(SoundMixer, SumsAreClippedAndEightBitSamplesAreCentred)
{
    auto mixer = SoundMixer::create(44100, 2, 1024);
    auto loud = mixer->createBuffer({2, 44100, 16}, 4);
    const std::vector<std::int16_t> full = {30000, -30000};
    loud->write(0, bytesOf(full).data(), 4);
    auto bytes = mixer->createBuffer({1, 44100, 8}, 1);
    const std::uint8_t b = 0xFF;
    bytes->write(0, &b, 1);
    loud->play(false);
    bytes->play(false);
    std::vector<std::int16_t> out = mix(*mixer, 1);
    // The byte 0xFF is worth (255 - 128) * 256 = 32512. On the left 30000 + 32512 = 62512 is
    // clipped to 32767; on the right the sum is 2512 and fits.
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -30000 + 127 * 256}));
}

TEST(SoundMixer, RefusesFormatsItCannotPlay)
{
    auto mixer = SoundMixer::create(44100, 2, 1024);
    for (PcmFormat f : {PcmFormat{2, 44100, 24}, PcmFormat{3, 44100, 16}, PcmFormat{0, 44100, 16},
                        PcmFormat{1, 99, 16}, PcmFormat{1, 200001, 8}})
        EXPECT_FALSE(mixer->createBuffer(f, 4096))
            << f.channels << " " << f.samplesPerSecond << " " << f.bitsPerSample;
    EXPECT_FALSE(mixer->createBuffer({2, 44100, 16}, 3)) << "less than one frame";
    EXPECT_EQ(mixer->createBuffer({2, 44100, 16}, 10)->getSize(), 8u) << "whole frames";
}

TEST(SoundMixer, NotifiesWhenPlaybackMovesPastAPosition)
{
    auto mixer = SoundMixer::create(44100, 2, 4);
    auto buffer = mixer->createBuffer({1, 44100, 16}, 20); // ten frames
    int calls = 0;
    // Positions are byte offsets: 8 is the first byte of frame 4, and 19 the last byte of the
    // 20-byte buffer. Offset 20 is already outside, and its refusal leaves these two in force.
    ASSERT_TRUE(buffer->setNotificationPositions({8, 19}, [&] { ++calls; }));
    EXPECT_FALSE(buffer->setNotificationPositions({20}, [] {}));
    buffer->play(true);
    mix(*mixer, 4); // frames 0-3
    EXPECT_EQ(calls, 0);
    mix(*mixer, 1); // frame 4: byte 8
    EXPECT_EQ(calls, 1);
    mix(*mixer, 4); // frames 5-8
    EXPECT_EQ(calls, 1);
    mix(*mixer, 3); // frames 9, 0, 1: byte 19 and the wrap
    EXPECT_EQ(calls, 2);
    std::uint32_t play = 0, write = 0;
    buffer->getCurrentPosition(&play, &write);
    // Twelve frames have been mixed from a ten-frame loop, so playback stands at frame 2, byte 4.
    EXPECT_EQ(play, 4u);
    EXPECT_EQ(write, 16u) << "one period and the frame after it ahead";
}

// The mixer's arithmetic, one output frame at a time: the source position
// in 32.32 frames, linear interpolation with a 15-bit weight, Q16 gain.
std::vector<std::int32_t> modelMix(const PcmFormat& f, const std::vector<std::uint8_t>& data, bool looping,
                                   std::int32_t gain, std::uint32_t outRate, std::uint32_t frames)
{
    std::uint32_t count = static_cast<std::uint32_t>(data.size()) / f.blockAlign();
    // Mono data gives both output sides the same sample. Eight-bit samples are unsigned around 128
    // and are scaled to the 16-bit range.
    auto sample = [&](std::uint32_t frame, int c) -> std::int32_t {
        const std::uint8_t* p =
            data.data() + frame * f.blockAlign() + (f.channels == 2 ? c : 0) * f.bitsPerSample / 8;
        if (f.bitsPerSample == 8)
            return (*p - 128) * 256;
        return static_cast<std::int16_t>(p[0] | p[1] << 8);
    };
    // At 22050 Hz into 44100 Hz the step is 0x80000000, half a source frame for each output frame.
    std::uint64_t step = (std::uint64_t{f.samplesPerSecond} << 32) / outRate;
    std::uint64_t position = 0;
    std::vector<std::int32_t> out(2 * frames, 0);
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto index = static_cast<std::uint32_t>(position >> 32);
        if (index >= count)
            break;
        // The last frame blends into frame 0 when looping and into itself otherwise, so nothing
        // past the data is read.
        std::uint32_t next = index + 1 < count ? index + 1 : looping ? 0 : index;
        // Takes the top 15 bits of the fraction, so half a frame gives 0x4000. The largest product
        // below, 65535 * 32767, still fits in 32 signed bits.
        auto weight = static_cast<std::int32_t>((position >> 17) & 0x7FFF);
        for (int c = 0; c < 2; ++c) {
            std::int32_t s0 = sample(index, c), s1 = sample(next, c);
            out[2 * i + c] = ((s0 + (((s1 - s0) * weight) >> 15)) * gain) >> 16;
        }
        // The wrap is a remainder rather than a reset to 0, which keeps the fraction, and with it
        // the pitch, across the loop point.
        position += step;
        if (looping)
            position %= std::uint64_t{count} << 32;
    }
    return out;
}

TEST(SoundMixer, ResamplingMatchesAFramePerFrameModel)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    const PcmFormat formats[] = {{1, 22050, 16}, {2, 11025, 8},  {2, 48000, 16},
                                 {1, 44100, 8},  {2, 32000, 16}, {1, 200000, 16}};
    for (const PcmFormat& f : formats) {
        for (bool looping : {false, true}) {
            auto mixer = SoundMixer::create(44100, 2, 1024);
            // 37 to 86 frames: at 44100 Hz the 201 output frames run past the end, or wrap at
            // least twice when looping.
            std::vector<std::uint8_t> data(f.blockAlign() * (37 + random() % 50));
            for (auto& b : data)
                b = static_cast<std::uint8_t>(random());
            auto buffer = mixer->createBuffer(f, static_cast<std::uint32_t>(data.size()));
            buffer->write(0, data.data(), static_cast<std::uint32_t>(data.size()));
            buffer->setVolume(-350);
            buffer->play(looping);
            // Two calls, so the position carries over between them.
            std::vector<std::int16_t> out = mix(*mixer, 61);
            std::vector<std::int16_t> more = mix(*mixer, 140);
            out.insert(out.end(), more.begin(), more.end());
            std::vector<std::int32_t> expected =
                modelMix(f, data, looping, zolib2::platform::gainOfVolume(-350), 44100, 201);
            ASSERT_EQ(out, std::vector<std::int16_t>(expected.begin(), expected.end()))
                << f.channels << " ch " << f.samplesPerSecond << " Hz " << f.bitsPerSample << " bits"
                << (looping ? " looping" : "");
        }
    }
}

TEST(SoundMixer, MixesToMonoByAveragingTheSides)
{
    auto mixer = SoundMixer::create(44100, 1, 1024);
    auto buffer = mixer->createBuffer({2, 44100, 16}, 4);
    const std::vector<std::int16_t> frame = {1000, 3001};
    buffer->write(0, bytesOf(frame).data(), 4);
    buffer->play(false);
    // (1000 + 3001) / 2 is 2000.5 and comes out as 2000; the second frame lies past the one-frame
    // buffer.
    EXPECT_EQ(mix(*mixer, 2), (std::vector<std::int16_t>{2000, 0}));
}

} // namespace
