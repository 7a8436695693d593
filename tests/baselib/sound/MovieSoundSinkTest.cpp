// A movie's sound through the mixer: what is written is heard once and in
// order, a turn of the ring never brings old sound back, a writer that fell
// behind is heard at once, and stop silences.
#include "baselib/sound/MovieSoundSink.h"
#include "baselib/sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using zolib2::MovieSoundSink;

constexpr std::uint32_t Period = 256;

struct Rig {
    Rig()
    {
        EXPECT_TRUE(device.createManual(Period));
        sink = std::make_unique<MovieSoundSink>(device.getMixer()->shared_from_this());
    }

    // The left channel of the next frames, mixed a period at a time while
    // the sink silences what has played, as it would with a sound card.
    std::vector<std::int16_t> mix(std::uint32_t frames)
    {
        std::vector<std::int16_t> left, out(2 * Period);
        for (std::uint32_t done = 0; done < frames; done += Period) {
            std::uint32_t n = std::min(Period, frames - done);
            device.mix(out.data(), n);
            for (std::uint32_t i = 0; i < n; ++i)
                left.push_back(out[2 * i]);
            sink->waitForClears();
        }
        return left;
    }

    zolib2::SoundDevice device;
    std::unique_ptr<MovieSoundSink> sink;
};

// Never 0, so that silence is told apart.
std::vector<std::int16_t> ramp(std::size_t n, int from)
{
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = static_cast<std::int16_t>(1 + (from + static_cast<int>(i)) % 20000);
    return samples;
}

std::size_t firstSound(const std::vector<std::int16_t>& samples, std::size_t from = 0)
{
    auto it = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end(),
                           [](std::int16_t s) { return s != 0; });
    return static_cast<std::size_t>(it - samples.begin());
}

TEST(MovieSoundSink, PlaysWhatWasWrittenOnceAndThenSilence)
{
    Rig rig;
    rig.sink->start(44100, 1);
    const std::uint32_t segment = rig.sink->getSegmentFrames();
    const std::uint32_t ring = MovieSoundSink::SegmentCount * segment;
    // More than the ring holds, written as the mixer plays it.
    std::vector<std::int16_t> sound = ramp(ring + ring / 2, 0);
    std::size_t done = 6 * segment;
    rig.sink->write(sound.data(), done);
    std::vector<std::int16_t> heard;
    while (done < sound.size()) {
        std::vector<std::int16_t> part = rig.mix(3 * segment + Period);
        heard.insert(heard.end(), part.begin(), part.end());
        std::size_t n = std::min<std::size_t>(3 * segment, sound.size() - done);
        rig.sink->write(sound.data() + done, n);
        done += n;
    }
    rig.sink->finish();
    std::vector<std::int16_t> rest = rig.mix(3 * ring);
    heard.insert(heard.end(), rest.begin(), rest.end());

    ASSERT_GE(heard.size(), sound.size());
    EXPECT_TRUE(std::equal(sound.begin(), sound.end(), heard.begin()));
    EXPECT_EQ(firstSound(heard, sound.size()), heard.size()) << "no turn of the ring replays old sound";
    rig.sink->stop();
}

TEST(MovieSoundSink, AWriterBehindTheMixerIsHeardAtOnce)
{
    Rig rig;
    rig.sink->start(44100, 1);
    const std::uint32_t segment = rig.sink->getSegmentFrames();
    std::vector<std::int16_t> early = ramp(segment, 0), late = ramp(segment, 7);
    rig.sink->write(early.data(), early.size());
    std::vector<std::int16_t> heard = rig.mix(3 * segment + segment / 3);
    EXPECT_EQ(firstSound(heard, early.size()), heard.size()) << "an underrun plays silence";

    const std::size_t writtenAt = heard.size();
    rig.sink->write(late.data(), late.size());
    std::vector<std::int16_t> after = rig.mix(2 * segment);
    std::size_t start = firstSound(after);
    ASSERT_LT(start, after.size());
    EXPECT_LE(start, 2 * Period) << "heard within a period of being written, at " << writtenAt;
    EXPECT_TRUE(std::equal(late.begin(), late.end(), after.begin() + static_cast<std::ptrdiff_t>(start)));
}

TEST(MovieSoundSink, StopSilencesAtOnceAndTheNextMovieStartsAgain)
{
    Rig rig;
    std::vector<std::int16_t> sound = ramp(4000, 0);
    rig.sink->start(44100, 1);
    rig.sink->write(sound.data(), sound.size());
    rig.mix(Period);
    rig.sink->stop();
    std::vector<std::int16_t> stopped = rig.mix(4 * Period);
    EXPECT_EQ(firstSound(stopped), stopped.size());

    // Stereo at half the rate: the mixer resamples to its own.
    std::vector<std::int16_t> stereo = ramp(2 * 2000, 0);
    rig.sink->start(22050, 2);
    rig.sink->write(stereo.data(), 2000);
    std::vector<std::int16_t> heard = rig.mix(4 * Period);
    EXPECT_LT(firstSound(heard), 4u);

    rig.sink->start(0, 1); // refused: stays silent and takes no sound
    rig.sink->write(stereo.data(), 1000);
    std::vector<std::int16_t> refused = rig.mix(4 * Period);
    EXPECT_EQ(firstSound(refused), refused.size());
}

} // namespace
