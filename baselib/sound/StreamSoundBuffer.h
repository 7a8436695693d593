// A long sound streamed through a ring of eight segments of 3/8 s each: a
// refill task on a worker of the thread pool decodes the next segment
// whenever playback crosses a segment boundary. Loop points and counted
// loops of the reader are honoured.
#pragma once

#include "baselib/sound/SoundBuffer.h"
#include "baselib/sound/SoundDevice.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zolib2 {

class StreamSoundBuffer : public SoundBuffer {
public:
    static constexpr std::uint32_t SegmentCount = 8;

    StreamSoundBuffer() = default;
    // Stops playback and waits for this buffer's own refill task to end.
    ~StreamSoundBuffer() override;
    StreamSoundBuffer(const StreamSoundBuffer&) = delete;
    StreamSoundBuffer& operator=(const StreamSoundBuffer&) = delete;

    // Makes the ring and starts the refill task; nothing is decoded yet.
    // False without a device, for a format the mixer cannot play, or when
    // no worker could be started.
    bool create(SoundDevice& device, std::shared_ptr<WaveReader> reader);

    // Fills seven segments from the start of the sound and plays.
    bool play() override;
    bool stop() override;
    bool isPlaying() override;
    bool setVolume(int hundredthsOfDecibel) override;
    bool getVolume(int* out) override;

    std::uint32_t getSegmentSize() const { return segmentSize_; }
    std::uint32_t getBufferSize() const { return bufferSize_; }
    // The pool worker of the refill task, -1 before it was started.
    int getWorker() const;
    bool isRefilling() const;
    // Returns once the refill task has handled every notification so far,
    // or has ended: for callers that drive the mixer by hand.
    void waitForRefills();

private:
    static std::uint32_t refillTask(void* self);
    void runRefills();
    // Under the lock: the refill task's answer to one notification; false
    // when the task ends.
    bool handleNotification();
    bool startTask();
    std::uint32_t fillFromReader(std::uint8_t* destination, std::uint32_t n);
    bool refillSegment();
    bool refillIfDue();

    // Guards the buffer and every field below but the events; the refill
    // task re-enters it.
    mutable std::recursive_mutex mutex_;
    std::condition_variable_any taskEnded_;
    bool taskRunning_ = false;
    int worker_ = -1;

    std::shared_ptr<WaveReader> reader_;
    std::unique_ptr<platform::MixerBuffer> buffer_;
    platform::PcmFormat format_;
    std::uint32_t blockAlign_ = 0;
    std::uint32_t segmentSize_ = 0;
    std::uint32_t bufferSize_ = 0;
    std::uint32_t writeCursor_ = 0;
    // Bytes, 64-bit so that hostile loop points cannot wrap.
    std::uint64_t sourcePosition_ = 0;
    std::uint64_t loopStart_ = 0;
    std::uint64_t loopEnd_ = 0;
    int loopsRemaining_ = 0;
    int queued_ = 0;
    // The reader will give nothing more: its end, a failure, or a loop
    // with nothing in it.
    bool exhausted_ = false;
    std::vector<std::uint8_t> segment_;

    // The notify and stop events. A leaf lock: the mixer signals under its
    // own lock, which the buffer's lock is taken before.
    std::mutex eventMutex_;
    std::condition_variable eventChanged_;
    bool notifySet_ = false;
    bool stopSet_ = false;
    std::uint64_t notifications_ = 0;
    std::uint64_t handled_ = 0;
    bool taskExited_ = true;
};

} // namespace zolib2
