// Movie test helpers: clips written by the tools' clip writer into a fresh
// folder, ffmpeg's decode of them as the reference, a sink that records the
// sound, and a loop that runs until the movie worker has caught up.
#pragma once

#include "baselib/platform/MovieAudioSink.h"
#include "tests/support/TempDir.h"
#include "tools/movie/ClipWriter.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

// Writes `name` in the folder; throws std::runtime_error when it cannot.
std::string writeClipFile(const TempDir& dir, const std::string& name, const tools::ClipSpec& shape);

// What `ffmpeg -v error -i INPUT ARGS... -` writes to its output; none when
// ffmpeg is missing or fails.
std::optional<std::vector<std::uint8_t>> ffmpegDecode(const std::string& input,
                                                      const std::vector<std::string>& args);

// The largest difference of one colour channel between two 0xRRGGBB values.
int channelDistance(std::uint32_t a, std::uint32_t b);

// Runs `step` until `done` holds. The worker thread runs on real time, so
// this gives up (false) only after a long real while, as a failure.
bool runUntil(const std::function<bool()>& done, const std::function<void()>& step);

class RecordingAudioSink : public zolib2::platform::MovieAudioSink {
public:
    void start(int sampleRate, int channels) override;
    void write(const std::int16_t* samples, std::size_t frames) override;
    void finish() override;
    void stop() override;

    struct Record {
        int sampleRate = 0;
        int channels = 0;
        int starts = 0;
        int finishes = 0;
        int stops = 0;
        std::vector<std::int16_t> samples;
    };
    Record record() const;

private:
    mutable std::mutex lock_;
    Record record_;
};

} // namespace velto::test
