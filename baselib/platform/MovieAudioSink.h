// Where a playing movie's sound goes: decoded, interleaved signed 16-bit
// PCM at the movie's own rate. The sound output implements it; without one
// a movie plays silent.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolib2::platform {

class MovieAudioSink {
public:
    virtual ~MovieAudioSink() = default;

    // The movie's worker thread, before the first samples. channels is 1 or 2.
    virtual void start(int sampleRate, int channels) = 0;
    // The worker thread: `frames` frames of `channels` samples each. Must not
    // block for long, since the pictures wait behind it.
    virtual void write(const std::int16_t* samples, std::size_t frames) = 0;
    // The worker thread: no more samples come; what was written plays out.
    virtual void finish() = 0;
    // The UI thread, after the worker has ended: silence now, also for what
    // was written and not yet played. Every started sound gets it once.
    virtual void stop() = 0;
};

} // namespace zolib2::platform
