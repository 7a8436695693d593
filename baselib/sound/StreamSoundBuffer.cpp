/*
 * Streams a long sound through a ring buffer of segments that the mixer plays while a thread pool
 * task refills it. create builds the ring and registers boundary notifications. play rewinds the
 * reader, fills the ring ahead and restarts the task if it has ended. The mixer's callback touches
 * nothing but the event fields under eventMutex_; the task wakes on them, then takes mutex_ to
 * decode and write the next segment. Where both locks are held, mutex_ is taken first.
 */
#include "baselib/sound/StreamSoundBuffer.h"

#include "baselib/thread/ThreadPool.h"

#include <algorithm>
#include <cstring>

namespace zolib2 {

// The wait releases mutex_, which the task needs in order to finish. buffer_ is reset by hand
// because eventMutex_ and eventChanged_, used by its callback, are declared later and so would be
// destroyed before it.
StreamSoundBuffer::~StreamSoundBuffer()
{
    {
        std::unique_lock lock(mutex_);
        if (buffer_)
            buffer_->stop();
        {
            std::lock_guard events(eventMutex_);
            stopSet_ = true;
            eventChanged_.notify_all();
        }
        taskEnded_.wait(lock, [&] { return !taskRunning_; });
    }
    // After this no notification can come in.
    buffer_.reset();
}

bool StreamSoundBuffer::create(SoundDevice& device, std::shared_ptr<WaveReader> reader)
{
    std::lock_guard lock(mutex_);
    platform::PcmFormat format;
    if (buffer_ || !device.getMixer() || !reader || !mixerFormatOf(reader->getFormat(), &format))
        return false;
    // 3/8 of a second, rounded up to whole frames.
    std::uint32_t align = format.blockAlign();
    // For 16-bit stereo at 44100 Hz the align is 4: 176400 * 3 / 8 = 66150, rounded up to 66152,
    // which makes a ring of 529216 bytes.
    std::uint32_t segment = align * format.samplesPerSecond * 3 / 8;
    segment = (segment + align - 1) / align * align;
    auto buffer = device.getMixer()->createBuffer(format, SegmentCount * segment);
    if (!buffer)
        return false;
    std::vector<std::uint32_t> positions;
    for (std::uint32_t i = 1; i < SegmentCount; ++i)
        positions.push_back(segment * i);
    // The eighth boundary is the ring's end, an offset just outside the buffer, so the last byte
    // stands in for it: 529215 in a ring of 529216.
    positions.push_back(SegmentCount * segment - 1);
    buffer->setNotificationPositions(positions, [this] {
        std::lock_guard events(eventMutex_);
        notifySet_ = true;
        ++notifications_;
        eventChanged_.notify_all();
    });
    reader_ = std::move(reader);
    buffer_ = std::move(buffer);
    format_ = format;
    blockAlign_ = align;
    segmentSize_ = segment;
    bufferSize_ = SegmentCount * segment;
    segment_.assign(segment, 0);
    // If no worker starts, buffer_ stays set: a second create is refused, but play tries startTask
    // again.
    return startTask();
}

// Call with mutex_ held. The new task needs that lock before it can clear taskRunning_, so it
// cannot end between the assignments here.
bool StreamSoundBuffer::startTask()
{
    {
        std::lock_guard events(eventMutex_);
        taskExited_ = false;
        handled_ = notifications_;
    }
    taskRunning_ = true;
    worker_ = ThreadPool::getInstance().run(refillTask, this);
    if (worker_ < 0) {
        taskRunning_ = false;
        std::lock_guard events(eventMutex_);
        // Without this, waitForRefills would wait for a task that never ran.
        taskExited_ = true;
        return false;
    }
    return true;
}

bool StreamSoundBuffer::play()
{
    std::lock_guard lock(mutex_);
    if (!buffer_)
        return false;
    buffer_->stop();
    buffer_->setCurrentPosition(0);
    reader_->seek(0);
    writeCursor_ = 0;
    sourcePosition_ = 0;
    // The reader counts sample frames, while the positions here are bytes of decoded data.
    loopStart_ = std::uint64_t{reader_->loopStart()} * blockAlign_;
    loopEnd_ = std::uint64_t{reader_->loopEnd()} * blockAlign_;
    loopsRemaining_ = reader_->loopCount();
    queued_ = 0;
    exhausted_ = false;
    // Segment 7 is filled at the first notification.
    for (std::uint32_t i = 0; i + 1 < SegmentCount; ++i)
        refillSegment();
    {
        // A notification of the last playback must not count against this one.
        std::lock_guard events(eventMutex_);
        notifySet_ = false;
        handled_ = notifications_;
    }
    // The task may have ended after an earlier stop or at the end of the sound; one that still
    // waits is reused.
    if (!taskRunning_ && !startTask())
        return false;
    buffer_->play(true);
    return true;
}

bool StreamSoundBuffer::stop()
{
    std::lock_guard lock(mutex_);
    if (!buffer_)
        return false;
    // The task is not woken here. It ends when it next handles a notification and finds the buffer
    // silent.
    buffer_->stop();
    return true;
}

bool StreamSoundBuffer::isPlaying()
{
    std::lock_guard lock(mutex_);
    return buffer_ && buffer_->isPlaying();
}

bool StreamSoundBuffer::setVolume(int hundredthsOfDecibel)
{
    std::lock_guard lock(mutex_);
    return buffer_ && buffer_->setVolume(hundredthsOfDecibel);
}

bool StreamSoundBuffer::getVolume(int* out)
{
    std::lock_guard lock(mutex_);
    if (!buffer_ || !out)
        return false;
    *out = buffer_->getVolume();
    return true;
}

int StreamSoundBuffer::getWorker() const
{
    std::lock_guard lock(mutex_);
    return worker_;
}

bool StreamSoundBuffer::isRefilling() const
{
    std::lock_guard lock(mutex_);
    return taskRunning_;
}

// Must not be called with mutex_ held, since the task needs it to make progress. An ended task
// counts as done, because its later notifications would never be handled.
void StreamSoundBuffer::waitForRefills()
{
    std::unique_lock events(eventMutex_);
    eventChanged_.wait(events, [&] { return taskExited_ || handled_ == notifications_; });
}

std::uint32_t StreamSoundBuffer::refillTask(void* self)
{
    static_cast<StreamSoundBuffer*>(self)->runRefills();
    return 0;
}

void StreamSoundBuffer::runRefills()
{
    for (;;) {
        std::uint64_t seen;
        {
            std::unique_lock events(eventMutex_);
            eventChanged_.wait(events, [&] { return notifySet_ || stopSet_; });
            if (stopSet_)
                break;
            notifySet_ = false;
            // The count is taken before the work, so a notification arriving during the refill
            // stays unhandled: with seen at 5 and a sixth coming in, handled_ becomes 5 and
            // waiters keep waiting.
            seen = notifications_;
        }
        // Whether the task goes on is decided and published under the lock,
        // so a play that finds it ended starts it again; clearing
        // taskRunning_ is the last touch of this object.
        std::lock_guard lock(mutex_);
        bool goOn = handleNotification();
        {
            std::lock_guard events(eventMutex_);
            // A play in between may already have moved handled_ past seen; it must not go back.
            handled_ = std::max(handled_, seen);
            taskExited_ = !goOn;
            eventChanged_.notify_all();
        }
        if (!goOn) {
            taskRunning_ = false;
            taskEnded_.notify_all();
            return;
        }
    }
    std::lock_guard lock(mutex_);
    {
        std::lock_guard events(eventMutex_);
        taskExited_ = true;
        eventChanged_.notify_all();
    }
    taskRunning_ = false;
    // Notified while mutex_ is still held, so the waiting destructor cannot go on and destroy
    // taskEnded_ during the call.
    taskEnded_.notify_all();
}

bool StreamSoundBuffer::handleNotification()
{
    if (!buffer_ || !buffer_->isPlaying())
        return false;
    // One notification stands for one segment played. A sound that filled two segments is stopped
    // at the second one, when the count reaches 0.
    if (queued_ > 0)
        --queued_;
    if (queued_ == 0 && exhausted_) {
        // Everything decoded has been played.
        buffer_->stop();
        return false;
    }
    if (queued_ < static_cast<int>(SegmentCount) - 1)
        refillIfDue();
    return true;
}

// Returns fewer than n bytes only once exhausted_ is set. With a loop from byte 400 to 1000, one
// extra pass, 1200 bytes of sound and n = 2000, it reads 1000, seeks back to 400, then reads 800
// up to the reader's end and returns 1800.
std::uint32_t StreamSoundBuffer::fillFromReader(std::uint8_t* destination, std::uint32_t n)
{
    std::uint32_t filled = 0;
    // A wrap with nothing read since the last one means the loop is empty.
    bool wrapped = false;
    bool readSinceWrap = false;
    bool atEnd = false;
    while (filled < n && !exhausted_) {
        if (loopsRemaining_ != 0 && (sourcePosition_ >= loopEnd_ || atEnd || reader_->isEnd())) {
            if (loopStart_ >= loopEnd_) {
                if (loopsRemaining_ < 0) {
                    exhausted_ = true;
                    break;
                }
                // The rest of the sound plays once.
                loopsRemaining_ = 0;
            }
            // Stops a loop whose start lies at or behind the reader's real end, which would
            // otherwise seek and read nothing forever.
            if ((wrapped && !readSinceWrap) ||
                !reader_->seek(static_cast<std::uint32_t>(loopStart_ / blockAlign_))) {
                exhausted_ = true;
                break;
            }
            sourcePosition_ = loopStart_;
            if (loopsRemaining_ > 0)
                --loopsRemaining_;
            wrapped = true;
            readSinceWrap = false;
            atEnd = false;
        }
        // Within a loop up to its end; after the last pass up to whatever
        // end the reader has, which may differ from the declared length.
        std::uint32_t m = n - filled;
        // Cannot underflow: while passes remain, the check above has left sourcePosition_ below
        // loopEnd_.
        if (loopsRemaining_ != 0)
            m = static_cast<std::uint32_t>(std::min<std::uint64_t>(m, loopEnd_ - sourcePosition_));
        if (loopsRemaining_ == 0 && reader_->isEnd()) {
            exhausted_ = true;
            break;
        }
        std::uint32_t got = 0;
        if (!reader_->read(destination + filled, m, &got)) {
            exhausted_ = true;
            break;
        }
        if (got == 0) {
            // Nothing without a word of the end: treat it as the end.
            if (loopsRemaining_ == 0) {
                exhausted_ = true;
                break;
            }
            atEnd = true;
        }
        filled += got;
        sourcePosition_ += got;
        readSinceWrap = readSinceWrap || got > 0;
    }
    return filled;
}

bool StreamSoundBuffer::refillSegment()
{
    std::uint32_t got = fillFromReader(segment_.data(), segmentSize_);
    if (got > 0)
        ++queued_;
    // The rest is silence, which is 0x80 in unsigned 8-bit samples. Even an empty segment is
    // written whole, or the ring would replay old sound.
    std::memset(segment_.data() + got, format_.bitsPerSample == 8 ? 0x80 : 0, segmentSize_ - got);
    if (!buffer_->write(writeCursor_, segment_.data(), segmentSize_))
        return false;
    writeCursor_ += segmentSize_;
    // The ring is a whole number of segments, so the cursor lands exactly on its end.
    if (writeCursor_ >= bufferSize_)
        writeCursor_ = 0;
    return true;
}

bool StreamSoundBuffer::refillIfDue()
{
    std::uint32_t play = 0, write = 0;
    buffer_->getCurrentPosition(&play, &write);
    // [play, busyEnd) is being played or about to be.
    std::uint32_t busyEnd = write + segmentSize_;
    if (busyEnd >= bufferSize_)
        busyEnd -= bufferSize_;
    std::uint32_t q = writeCursor_;
    // With play beyond busyEnd the busy range wraps. In a ring of 529216, play 460000 and write
    // 470000 give busyEnd 6936, so a segment at 0 overlaps. With play 66200 and write 70000,
    // busyEnd is 136152 and a segment at 463064 is free.
    bool overlaps =
        play > busyEnd ? (q < busyEnd || q + segmentSize_ > play) : (q < busyEnd && q + segmentSize_ > play);
    // The cursor stays put, so a later notification tries the same segment again.
    if (overlaps)
        return true;
    return refillSegment();
}

} // namespace zolib2
