#include "baselib/sound/MovieSoundSink.h"

#include <algorithm>
#include <chrono>

namespace zolib2 {

MovieSoundSink::MovieSoundSink(std::shared_ptr<platform::SoundMixer> mixer) : mixer_(std::move(mixer)) {}

MovieSoundSink::~MovieSoundSink()
{
    stop();
}

void MovieSoundSink::start(int sampleRate, int channels)
{
    stop();
    if (!mixer_ || sampleRate <= 0 || (channels != 1 && channels != 2))
        return;
    platform::PcmFormat format;
    format.channels = static_cast<std::uint16_t>(channels);
    format.samplesPerSecond = static_cast<std::uint32_t>(sampleRate);
    format.bitsPerSample = 16;
    const std::uint32_t segment = std::max<std::uint32_t>(1, format.samplesPerSecond / SegmentsPerSecond);
    const std::uint32_t segmentBytes = segment * format.blockAlign();
    auto buffer = mixer_->createBuffer(format, SegmentCount * segmentBytes);
    if (!buffer)
        return;
    std::vector<std::uint32_t> positions;
    for (std::uint32_t i = 1; i < SegmentCount; ++i)
        positions.push_back(segmentBytes * i);
    // The turn of the ring is reported just before it.
    positions.push_back(SegmentCount * segmentBytes - 1);
    buffer->setNotificationPositions(positions, [this] {
        std::lock_guard events(eventMutex_);
        ++played_;
        eventChanged_.notify_all();
    });
    {
        std::lock_guard events(eventMutex_);
        played_ = 0;
        cleared_ = 0;
        stopping_ = false;
    }
    buffer_ = std::move(buffer);
    segmentFrames_ = segment;
    blockAlign_ = format.blockAlign();
    channels_ = format.channels;
    written_ = 0;
    playing_ = false;
    clearer_ = std::thread([this] { runClears(); });
}

void MovieSoundSink::stop()
{
    if (!buffer_)
        return;
    {
        std::lock_guard events(eventMutex_);
        stopping_ = true;
        eventChanged_.notify_all();
    }
    clearer_.join();
    buffer_->stop();
    // After this no notification comes in.
    buffer_.reset();
    playing_ = false;
}

void MovieSoundSink::waitForClears()
{
    std::unique_lock events(eventMutex_);
    eventChanged_.wait(events, [&] { return stopping_ || cleared_ == played_; });
}

void MovieSoundSink::runClears()
{
    const std::vector<std::uint8_t> silence(std::size_t{segmentFrames_} * blockAlign_, 0);
    for (;;) {
        std::uint64_t segment;
        {
            std::unique_lock events(eventMutex_);
            eventChanged_.wait(events, [&] { return stopping_ || played_ > cleared_; });
            if (stopping_)
                return;
            segment = cleared_;
        }
        // The writer keeps out of this slot until it is counted as cleared.
        const auto slot = static_cast<std::uint32_t>(segment % SegmentCount);
        buffer_->write(slot * static_cast<std::uint32_t>(silence.size()), silence.data(),
                       static_cast<std::uint32_t>(silence.size()));
        std::lock_guard events(eventMutex_);
        cleared_ = segment + 1;
        eventChanged_.notify_all();
    }
}

// Where the mixer will go on writing, counted like written_: the segments
// it finished, how far it is past their end, and the period it has taken
// already. The count is read before the position, so a segment finished in
// between is still measured from the right place; the turn of the ring is
// reported a little early, so a position just before the segment counted
// is taken as just before, not nearly a turn after.
std::uint64_t MovieSoundSink::playedFrames()
{
    std::uint64_t segments;
    {
        std::lock_guard events(eventMutex_);
        segments = played_;
    }
    std::uint32_t play = 0, guard = 0;
    buffer_->getCurrentPosition(&play, &guard);
    const auto ring = static_cast<std::int64_t>(SegmentCount) * segmentFrames_;
    const auto segmentStart = static_cast<std::int64_t>(segments % SegmentCount) * segmentFrames_;
    std::int64_t into = (play / blockAlign_ + ring - segmentStart) % ring;
    if (into >= ring - segmentFrames_)
        into -= ring;
    const std::int64_t ahead = (guard / blockAlign_ + ring - play / blockAlign_) % ring;
    const std::int64_t frames = static_cast<std::int64_t>(segments) * segmentFrames_ + into + ahead;
    return frames > 0 ? static_cast<std::uint64_t>(frames) : 0;
}

void MovieSoundSink::write(const std::int16_t* samples, std::size_t frames)
{
    if (!buffer_)
        return;
    const std::uint64_t ring = std::uint64_t{SegmentCount} * segmentFrames_;
    while (frames > 0) {
        // A writer that fell behind the mixer goes on where it will be heard
        // next instead of a whole turn late.
        if (playing_)
            written_ = std::max(written_, playedFrames());
        std::uint64_t limit;
        {
            std::unique_lock events(eventMutex_);
            // Up to the segment before the one playing, once it is silenced.
            auto room = [&] {
                return stopping_ || written_ < (cleared_ + SegmentCount - 1) * segmentFrames_;
            };
            if (!eventChanged_.wait_for(events, std::chrono::milliseconds(StallMillis), room) || stopping_)
                return;
            limit = (cleared_ + SegmentCount - 1) * segmentFrames_;
        }
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, limit - written_));
        buffer_->write(static_cast<std::uint32_t>(written_ % ring) * blockAlign_, samples, n * blockAlign_);
        written_ += n;
        samples += std::size_t{n} * channels_;
        frames -= n;
        if (!playing_) {
            buffer_->play(true);
            playing_ = true;
        }
    }
}

} // namespace zolib2
