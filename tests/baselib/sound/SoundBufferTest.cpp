// Static and streaming buffers played through a mixer driven by hand: what
// comes out is compared sample for sample with what the reader holds.
#include "baselib/sound/PlainWavFileReader.h"
#include "baselib/sound/StaticSoundBuffer.h"
#include "baselib/sound/StreamSoundBuffer.h"
#include "baselib/thread/ThreadPool.h"
#include "tests/baselib/sound/SoundTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace velto::test {
namespace {

using zolib2::PcmWaveFormat;
using zolib2::SoundDevice;
using zolib2::StaticSoundBuffer;
using zolib2::StreamSoundBuffer;

// A sound in memory with whatever length, loops and end it is told to
// claim.
class MemoryReader : public zolib2::WaveReader {
public:
    MemoryReader(PcmWaveFormat format, std::vector<std::uint8_t> bytes)
        : format_(format), bytes_(std::move(bytes))
    {
        // Begins as the true length in sample frames. Tests change the public fields afterwards to
        // make the reader's claims disagree with the bytes it holds.
        claimed_ = static_cast<std::uint32_t>(bytes_.size() / format.blockAlign);
    }

    std::uint32_t claimed_ = 0;
    std::uint32_t loopStart_ = 0, loopEnd_ = 0;
    // Counts extra passes through the loop: 0 plays straight through and -1 repeats forever.
    int loopCount_ = 0;
    // A reader that never admits its end.
    bool saysEnd_ = true;

    void close() override {}
    bool isOpen() const override { return true; }
    // Hands out at most what is left. At the end it still returns true with a count of 0, so a
    // caller learns of the end from the count or from isEnd, not from a failure.
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t* got) override
    {
        // position_ stays at or below the size, since seek checks it and read advances by n only,
        // so the subtraction cannot wrap.
        std::uint32_t n =
            std::min<std::uint32_t>(bytes, static_cast<std::uint32_t>(bytes_.size() - position_));
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        if (got)
            *got = n;
        return true;
    }
    bool seek(std::uint32_t sample) override
    {
        // The product is formed in 64 bits because a large sample number would wrap in 32:
        // 0x80000000 * 2 would become 0 and pass. Seeking exactly to the end is allowed, and a
        // refused seek leaves the position alone.
        if (std::uint64_t{sample} * format_.blockAlign > bytes_.size())
            return false;
        position_ = sample * format_.blockAlign;
        return true;
    }
    std::uint32_t tell() const override { return static_cast<std::uint32_t>(position_ / format_.blockAlign); }
    // With saysEnd_ off this stays false even when all bytes are read, which leaves the zero count
    // from read as the only sign of the end.
    bool isEnd() const override { return saysEnd_ && position_ == bytes_.size(); }
    PcmWaveFormat getFormat() const override { return format_; }
    std::uint32_t length() const override { return claimed_; }
    std::uint32_t loopStart() const override { return loopStart_; }
    // 0 stands for no explicit loop end, and the claimed length is used, even where that is more
    // than the reader holds.
    std::uint32_t loopEnd() const override { return loopEnd_ ? loopEnd_ : claimed_; }
    int loopCount() const override { return loopCount_; }

private:
    PcmWaveFormat format_;
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// Mono 16-bit at the device rate, so each output frame is one source
// sample; every value is distinct, so a misplaced seam shows.
std::vector<std::int16_t> ramp(std::uint32_t frames)
{
    std::vector<std::int16_t> s(frames);
    // The subtraction is unsigned and wraps, and the cast brings it back: frame 0 gives -16000 and
    // frame 16000 gives 0. After 32000 frames the values repeat.
    for (std::uint32_t i = 0; i < frames; ++i)
        s[i] = static_cast<std::int16_t>(i % 32000 - 16000);
    return s;
}

std::shared_ptr<MemoryReader> monoReader(const std::vector<std::int16_t>& samples)
{
    return std::make_shared<MemoryReader>(PcmWaveFormat::pcm(1, 44100, 16), tools::samplesToBytes(samples));
}

// A manual device mixed one period at a time; after each period every
// streaming buffer handles its notifications, as its worker would while the
// sound card plays.
class ManualOutput {
public:
    static constexpr std::uint32_t Period = 1024;

    ManualOutput() { device.createManual(Period); }

    // The left channel of the next frames.
    std::vector<std::int16_t> run(std::uint32_t frames,
                                  std::initializer_list<StreamSoundBuffer*> streams = {})
    {
        // Mixes in steps of one period, with a shorter last step when frames is not a multiple of
        // it. The device output is stereo, so the left channel is each second sample.
        std::vector<std::int16_t> left;
        std::vector<std::int16_t> out(2 * Period);
        for (std::uint32_t done = 0; done < frames; done += Period) {
            std::uint32_t n = std::min(Period, frames - done);
            device.mix(out.data(), n);
            for (std::uint32_t i = 0; i < n; ++i)
                left.push_back(out[2 * i]);
            // Waiting here keeps the workers in step with the mixing. Without it the next period
            // could be mixed before a segment is refilled, and the result would depend on thread
            // timing.
            for (StreamSoundBuffer* s : streams)
                s->waitForRefills();
        }
        return left;
    }

    SoundDevice device;
};

std::vector<std::int16_t> join(std::initializer_list<std::vector<std::int16_t>> parts)
{
    std::vector<std::int16_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Takes the half-open range from up to but not including to; both must lie within s, as nothing is
// checked here.
std::vector<std::int16_t> slice(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to)
{
    return std::vector<std::int16_t>(s.begin() + from, s.begin() + to);
}

TEST(StreamSoundBuffer, SegmentsAreThreeEighthsOfASecondInWholeFrames)
{
    ManualOutput output;
    struct Case {
        std::uint16_t channels, bits;
        std::uint32_t rate, segment;
    };
    // The byte rate times 3/8 is cut to whole bytes and then raised to a whole frame. 11025 Hz
    // stereo at 16 bits has 44100 bytes a second, which gives 16537 and then 16540, a multiple of
    // 4.
    for (Case c : {Case{2, 16, 44100, 66152}, Case{1, 8, 22050, 8268}, Case{2, 16, 11025, 16540}}) {
        StreamSoundBuffer buffer;
        auto reader = std::make_shared<MemoryReader>(PcmWaveFormat::pcm(c.channels, c.rate, c.bits),
                                                     std::vector<std::uint8_t>(100, 0x80));
        ASSERT_TRUE(buffer.create(output.device, reader));
        EXPECT_EQ(buffer.getSegmentSize(), c.segment);
        // Eight segments of three eighths of a second make a ring of about three seconds.
        EXPECT_EQ(buffer.getBufferSize(), 8 * c.segment);
        EXPECT_TRUE(buffer.isRefilling()) << "the task waits from the start";
    }
}

TEST(StreamSoundBuffer, PlaysALongSoundThroughTheRingAndStopsAfterIt)
{
    ManualOutput output;
    // Four seconds of sound do not fit in the ring of about three, so the end is heard correctly
    // only if played segments are refilled.
    const std::vector<std::int16_t> sound = ramp(4 * 44100);
    StreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.create(output.device, monoReader(sound)));
    ASSERT_TRUE(buffer.play());
    // The segment size is in bytes, and a mono 16-bit frame has two. The two extra segments mixed
    // below leave time for the buffer to notice the end and stop.
    const std::uint32_t segment = buffer.getSegmentSize() / 2;
    std::vector<std::int16_t> out =
        output.run(static_cast<std::uint32_t>(sound.size()) + 2 * segment, {&buffer});
    EXPECT_EQ(slice(out, 0, sound.size()), sound);
    EXPECT_EQ(slice(out, sound.size(), out.size()), std::vector<std::int16_t>(out.size() - sound.size(), 0));
    EXPECT_FALSE(buffer.isPlaying());
    EXPECT_FALSE(buffer.isRefilling()) << "the task ends with the sound";

    // Played again, the task starts again and the sound comes out again.
    ASSERT_TRUE(buffer.play());
    EXPECT_TRUE(buffer.isRefilling());
    // The test does not rewind the reader itself, so play has to go back to the start.
    EXPECT_EQ(slice(output.run(static_cast<std::uint32_t>(sound.size()), {&buffer}), 0, sound.size()), sound);
}

TEST(StreamSoundBuffer, HonoursLoopPointsAndCounts)
{
    const std::vector<std::int16_t> s = ramp(7000);
    struct Case {
        const char* name;
        std::uint32_t loopStart, loopEnd;
        int loopCount;
        std::vector<std::int16_t> expected;
    };
    // Two extra passes give 5000 + 4000 + 4000 + 2000 = 15000 frames. In the third case reaching
    // 5000 jumps ahead to 6000, after which the loop end is not met again. In the last one the
    // reader holds only 7000 samples, so its seek to 8000 fails and the sound ends despite the
    // endless count.
    const Case cases[] = {
        {"two extra passes", 1000, 5000, 2,
         join({slice(s, 0, 5000), slice(s, 1000, 5000), slice(s, 1000, 5000), slice(s, 5000, 7000)})},
        {"no loop", 1000, 5000, 0, s},
        {"a loop start behind the loop end plays once", 6000, 5000, 3,
         join({slice(s, 0, 5000), slice(s, 6000, 7000)})},
        {"forever over an impossible loop ends", 8000, 7000, -1, s},
    };
    for (const Case& c : cases) {
        ManualOutput output;
        auto reader = monoReader(s);
        reader->loopStart_ = c.loopStart;
        reader->loopEnd_ = c.loopEnd;
        reader->loopCount_ = c.loopCount;
        StreamSoundBuffer buffer;
        ASSERT_TRUE(buffer.create(output.device, reader));
        ASSERT_TRUE(buffer.play());
        std::vector<std::int16_t> out = output.run(70000, {&buffer});
        EXPECT_EQ(slice(out, 0, c.expected.size()), c.expected) << c.name;
        // Counts zeros over the whole remainder, so a single leftover sample after the expected
        // sound fails the case.
        EXPECT_EQ(std::count(out.begin() + c.expected.size(), out.end(), 0),
                  static_cast<long>(out.size() - c.expected.size()))
            << c.name;
        EXPECT_FALSE(buffer.isPlaying()) << c.name;
    }
}

TEST(StreamSoundBuffer, LoopsForeverWithoutASeam)
{
    ManualOutput output;
    const std::vector<std::int16_t> s = ramp(7000);
    auto reader = monoReader(s);
    reader->loopStart_ = 1000;
    reader->loopEnd_ = 5000;
    reader->loopCount_ = -1;
    StreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.create(output.device, reader));
    ASSERT_TRUE(buffer.play());
    // More frames than the ring holds, so the loop has to stay seamless across refilled segments
    // as well.
    std::vector<std::int16_t> out = output.run(200000, {&buffer});
    // Frames before 5000 map to themselves and later ones to the 4000-frame loop: 5000 gives 1000,
    // 8999 gives 4999 and 9000 gives 1000 again. ASSERT stops at the first mismatch instead of
    // reporting thousands.
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], s[i < 5000 ? i : 1000 + (i - 5000) % 4000]) << "frame " << i;
    EXPECT_TRUE(buffer.isPlaying());
}

TEST(StreamSoundBuffer, EndsWhenTheReaderEndsWhateverItsLengthSaid)
{
    const std::vector<std::int16_t> s = ramp(30000);
    struct Case {
        const char* name;
        std::uint32_t claimed;
        bool saysEnd;
        int loopCount;
    };
    for (Case c :
         {Case{"a length too long", 90000, true, 0}, Case{"a length too short", 10000, true, 0},
          Case{"no word of the end", 90000, false, 0}, Case{"looping a short file", 90000, true, 2}}) {
        ManualOutput output;
        auto reader = monoReader(s);
        reader->claimed_ = c.claimed;
        reader->saysEnd_ = c.saysEnd;
        reader->loopCount_ = c.loopCount;
        // For the looping case the start lies beyond the 30000 samples really held, so the reader
        // refuses the seek and the sound must end after one pass.
        reader->loopStart_ = c.loopCount ? 50000 : 0;
        StreamSoundBuffer buffer;
        ASSERT_TRUE(buffer.create(output.device, reader));
        ASSERT_TRUE(buffer.play());
        std::vector<std::int16_t> out = output.run(200000, {&buffer});
        EXPECT_EQ(slice(out, 0, s.size()), s) << c.name;
        EXPECT_FALSE(buffer.isPlaying()) << c.name;
        EXPECT_FALSE(buffer.isRefilling()) << c.name;
    }
}

TEST(StreamSoundBuffer, ASourceShorterThanASegmentStopsAtTheFirstNotification)
{
    ManualOutput output;
    StreamSoundBuffer buffer;
    auto reader =
        std::make_shared<MemoryReader>(PcmWaveFormat::pcm(1, 22050, 8), std::vector<std::uint8_t>(500, 0xC0));
    ASSERT_TRUE(buffer.create(output.device, reader));
    ASSERT_TRUE(buffer.play());
    // 8268 bytes at half the device rate: one segment is 16536 output frames.
    std::vector<std::int16_t> out = output.run(16536 - ManualOutput::Period, {&buffer});
    // The 500 samples last only 1000 output frames, yet the buffer still counts as playing,
    // because it stops on the notification at the segment's end and mixing has halted one period
    // before that.
    EXPECT_TRUE(buffer.isPlaying());
    // 0xC0 lies 0x40 above the 8-bit midpoint 0x80, and the mixer scales it by 256.
    EXPECT_EQ(out[0], 0x40 * 256);
    // Output frame 998 is exactly source sample 499, the last one. Frame 999 falls between that
    // sample and the silence after it, so the check for silence starts later.
    EXPECT_EQ(out[998], 0x40 * 256);
    EXPECT_EQ(out[1001], 0) << "the silence of 8-bit sound";
    // Brings the total to 17560 frames, past the notification at 16536.
    output.run(2 * ManualOutput::Period, {&buffer});
    EXPECT_FALSE(buffer.isPlaying());
}

TEST(StreamSoundBuffer, WorkersAreSharedOnlyOnceATaskHasEnded)
{
    // Workers of earlier tests go idle a moment after their buffers.
    zolib2::ThreadPool& pool = zolib2::ThreadPool::getInstance();
    for (int i = 0; i < pool.getThreadCount(); ++i)
        pool.wait(i);
    ManualOutput output;
    auto first = std::make_unique<StreamSoundBuffer>();
    auto second = std::make_unique<StreamSoundBuffer>();
    ASSERT_TRUE(first->create(output.device, monoReader(ramp(100))));
    ASSERT_TRUE(second->create(output.device, monoReader(ramp(100))));
    // Each buffer's task occupies its worker from create on, even before play, so the two cannot
    // share one.
    EXPECT_NE(first->getWorker(), second->getWorker());
    int firstWorker = first->getWorker();

    // The first sound plays to its end; its worker is then free...
    ASSERT_TRUE(first->play());
    // 20000 frames go past the first segment of 16538, where the short sound is found to have
    // ended. The second buffer is not playing and its task keeps waiting.
    output.run(20000, {first.get(), second.get()});
    ASSERT_FALSE(first->isRefilling());
    // The refill task can be over a moment before its worker is idle again. Without this wait the
    // third buffer might be given another worker.
    pool.wait(firstWorker);
    StreamSoundBuffer third;
    ASSERT_TRUE(third.create(output.device, monoReader(ramp(100))));
    EXPECT_EQ(third.getWorker(), firstWorker);
    // ...and destroying it does not wait for the third sound's task there.
    first.reset();
    // The third sound's task is still waiting for its refills, so a destructor that waited for the
    // worker instead of its own task would hang in the reset above.
    EXPECT_TRUE(third.isRefilling());
}

TEST(StaticSoundBuffer, PlaysTheWholeSampleOnceOrForever)
{
    const std::vector<std::int16_t> s = ramp(3000);
    // Only the sign matters to a static buffer: 3 plays once just as 0 does, and -1 repeats the
    // whole sample, ignoring the loop start of 1000 set below.
    for (int loopCount : {0, 3, -1}) {
        ManualOutput output;
        auto reader = monoReader(s);
        reader->loopCount_ = loopCount;
        reader->loopStart_ = 1000;
        StaticSoundBuffer buffer;
        ASSERT_TRUE(buffer.create(output.device, reader));
        ASSERT_TRUE(buffer.play());
        std::vector<std::int16_t> out = output.run(7000);
        // 7000 frames hold two full passes of 3000 and the first 1000 of a third, or one pass and
        // 4000 of silence.
        std::vector<std::int16_t> expected =
            loopCount < 0 ? join({s, s, slice(s, 0, 1000)}) : join({s, std::vector<std::int16_t>(4000, 0)});
        EXPECT_EQ(out, expected) << loopCount;
        EXPECT_EQ(buffer.isPlaying(), loopCount < 0);
        // For the endless case the buffer is still playing, in the middle of a pass, so this also
        // checks that play on a running buffer goes back to frame 0.
        ASSERT_TRUE(buffer.play()) << "again from the start";
        EXPECT_EQ(output.run(10), slice(s, 0, 10));
    }
}

TEST(StaticSoundBuffer, HoldsWhatTheReaderGaveAndRefusesWhatCannotPlay)
{
    ManualOutput output;
    auto reader = monoReader(ramp(300));
    // Claims more than the 300 samples the reader can deliver; the buffer must take its length
    // from what was read.
    reader->claimed_ = 1000;
    StaticSoundBuffer buffer;
    ASSERT_TRUE(buffer.create(output.device, reader));
    buffer.play();
    EXPECT_EQ(output.run(300), ramp(300));
    // One frame beyond the data lets the mixer reach the end and stop the buffer.
    output.run(1);
    EXPECT_FALSE(buffer.isPlaying()) << "no silence where the length lied";

    // A device that was not created has no mixer to play through, so create fails on it, and play
    // then fails on the buffers left without a sound.
    SoundDevice none;
    StaticSoundBuffer noDevice;
    StreamSoundBuffer noDeviceStream;
    EXPECT_FALSE(noDevice.create(none, monoReader(ramp(10))));
    EXPECT_FALSE(noDeviceStream.create(none, monoReader(ramp(10))));
    EXPECT_FALSE(noDevice.play());
    EXPECT_FALSE(noDeviceStream.play());

    StaticSoundBuffer empty, deep;
    EXPECT_FALSE(empty.create(output.device, monoReader({})));
    // 60 bytes are ten whole frames of 6 bytes, so the length is no reason to refuse it.
    auto wide =
        std::make_shared<MemoryReader>(PcmWaveFormat::pcm(2, 44100, 24), std::vector<std::uint8_t>(60));
    EXPECT_FALSE(deep.create(output.device, wide)) << "24 bits";
}

TEST(SoundBuffers, VolumesReachTheMixer)
{
    ManualOutput output;
    StaticSoundBuffer still;
    StreamSoundBuffer streamed;
    // Constant samples make the frame chosen for the check below unimportant.
    ASSERT_TRUE(still.create(output.device, monoReader(std::vector<std::int16_t>(2000, 20000))));
    ASSERT_TRUE(streamed.create(output.device, monoReader(std::vector<std::int16_t>(2000, 10000))));
    EXPECT_TRUE(still.setVolume(-602));
    EXPECT_TRUE(streamed.setVolume(-10000));
    // A volume above 0 is refused and must leave the -10000 set before it, which the next lines
    // read back.
    EXPECT_FALSE(streamed.setVolume(100));
    int v = 0;
    EXPECT_TRUE(streamed.getVolume(&v));
    EXPECT_EQ(v, -10000);
    still.play();
    streamed.play();
    std::vector<std::int16_t> out = output.run(10, {&streamed});
    // -602 halves 20000 to 10000. If the stream were still heard at full volume, its 10000 would
    // raise the sum to 20000.
    EXPECT_NEAR(out[5], 10000, 1) << "-6.02 dB of 20000, and nothing of the silenced one";
}

} // namespace
} // namespace velto::test
