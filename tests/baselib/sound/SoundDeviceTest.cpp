// The real output path through SDL: the disk driver writes what the mixer
// made to a file as fast as it can, so no test waits on the sound card.
#include "baselib/sound/SoundDevice.h"
#include "baselib/sound/StaticSoundBuffer.h"
#include "tests/baselib/sound/SoundTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace velto::test {
namespace {

// A reader over samples in memory, so the expected output is known to the last sample. It is mono,
// so one int16 is one frame, and at_ serves both as the position in frames that tell() gives and
// as the element index that read() copies from.
class ToneReader : public zolib2::WaveReader {
public:
    explicit ToneReader(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
    void close() override {}
    bool isOpen() const override { return true; }
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t* got) override
    {
        // The request is cut to what is left at two bytes a sample: with 5000 samples and at_ at
        // 4000, at most 2000 bytes go out. At the end n is 0, and the read still succeeds with
        // *got at 0.
        std::uint32_t n =
            std::min<std::uint32_t>(bytes, static_cast<std::uint32_t>(2 * (samples_.size() - at_)));
        std::memcpy(buffer, samples_.data() + at_, n);
        at_ += n / 2;
        *got = n;
        return true;
    }
    bool seek(std::uint32_t sample) override { return (at_ = sample) <= samples_.size(); }
    std::uint32_t tell() const override { return static_cast<std::uint32_t>(at_); }
    bool isEnd() const override { return at_ == samples_.size(); }
    zolib2::PcmWaveFormat getFormat() const override { return zolib2::PcmWaveFormat::pcm(1, 44100, 16); }
    std::uint32_t length() const override { return static_cast<std::uint32_t>(samples_.size()); }

private:
    std::vector<std::int16_t> samples_;
    std::size_t at_ = 0;
};

TEST(SoundDevice, PlaysThroughTheSdlOutputSampleForSample)
{
    TempDir dir;
    std::string file = dir.file("out.raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The values run from 1 to 20000 and are never 0: i = 1539 gives 1 + 20007 % 20000 = 8. The
    // search for the first nonzero output sample below depends on that.
    std::vector<std::int16_t> tone(5000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(1 + i * 13 % 20000);
    {
        // Buffer and device are destroyed at the end of this block, in that order, before the file
        // is read back.
        zolib2::SoundDevice device;
        ASSERT_TRUE(device.create());
        EXPECT_TRUE(device.setPrimaryFormat(2, 44100, 16));
        EXPECT_FALSE(device.setPrimaryFormat(2, 44100, 8));
        zolib2::StaticSoundBuffer buffer;
        ASSERT_TRUE(buffer.create(device, std::make_shared<ToneReader>(tone)));
        ASSERT_TRUE(buffer.play());
        // The driver runs unthrottled; this waits for the end of the sound,
        // not for any span of time.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (buffer.isPlaying() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::yield();
        ASSERT_FALSE(buffer.isPlaying());
    }
    std::vector<std::int16_t> out = tools::bytesToSamples(readFileBytes(file));
    auto first = std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
    // Each mono sample comes out as a left and right pair, so 5000 frames need 10000 values after
    // the leading silence; with fewer, the indexing below would run off the vector.
    ASSERT_GE(out.end() - first, 2 * 5000);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        left.push_back(first[2 * i]);
        right.push_back(first[2 * i + 1]);
    }
    EXPECT_EQ(left, tone);
    EXPECT_EQ(right, tone);
}

TEST(SoundDevice, WithoutAnOutputTheDeviceStaysEmpty)
{
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    zolib2::SoundDevice device;
    EXPECT_FALSE(device.create());
    EXPECT_FALSE(device.create()) << "and it says so only once";
    EXPECT_FALSE(device.isCreated());
    EXPECT_FALSE(device.setPrimaryFormat(2, 44100, 16));
    zolib2::StaticSoundBuffer buffer;
    // The reader holds ten samples, so it is the device without an output that the buffer must
    // turn down.
    EXPECT_FALSE(buffer.create(device, std::make_shared<ToneReader>(std::vector<std::int16_t>(10, 1))));
}

} // namespace
} // namespace velto::test
