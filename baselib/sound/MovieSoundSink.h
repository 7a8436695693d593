// A movie's sound played through the sound device's mixer: a looping ring
// of eight segments of 1/8 s that the movie's worker writes into as it
// decodes. A thread of the sink silences each segment once it has played,
// so a movie that runs out of sound (or ends) is followed by silence, never
// by the ring's old contents. The writer waits while the ring is full.
#pragma once

#include "baselib/platform/MovieAudioSink.h"
#include "baselib/platform/SoundMixer.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zolib2 {

class MovieSoundSink : public platform::MovieAudioSink {
public:
    static constexpr std::uint32_t SegmentCount = 8;
    static constexpr std::uint32_t SegmentsPerSecond = 8;
    // The longest a write waits for room while the mixer does not move on;
    // then the rest of its sound is dropped, so a stalled output never
    // holds the movie's pictures.
    static constexpr int StallMillis = 1000;

    explicit MovieSoundSink(std::shared_ptr<platform::SoundMixer> mixer);
    ~MovieSoundSink() override;
    MovieSoundSink(const MovieSoundSink&) = delete;
    MovieSoundSink& operator=(const MovieSoundSink&) = delete;

    // A sound already started is stopped first. A format the mixer does
    // not take leaves the movie silent.
    void start(int sampleRate, int channels) override;
    void write(const std::int16_t* samples, std::size_t frames) override;
    // What was written plays out, then silence until stop.
    void finish() override {}
    void stop() override;

    std::uint32_t getSegmentFrames() const { return segmentFrames_; }
    // Returns once every segment played so far has been silenced: for
    // callers that drive the mixer by hand.
    void waitForClears();

private:
    void runClears();
    std::uint64_t playedFrames();

    std::shared_ptr<platform::SoundMixer> mixer_;
    std::unique_ptr<platform::MixerBuffer> buffer_;
    std::uint32_t segmentFrames_ = 0;
    std::uint32_t blockAlign_ = 0;
    std::uint32_t channels_ = 0;
    // Frames since the start, counted across the ring's turns; the
    // writer's own.
    std::uint64_t written_ = 0;
    bool playing_ = false;
    std::thread clearer_;

    // A leaf lock: the mixer notifies under its own lock, so nothing is
    // asked of the buffer while this is held.
    std::mutex eventMutex_;
    std::condition_variable eventChanged_;
    // Segments the mixer has finished, and those silenced since.
    std::uint64_t played_ = 0;
    std::uint64_t cleared_ = 0;
    bool stopping_ = false;
};

} // namespace zolib2
