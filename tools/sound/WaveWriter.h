// Writes RIFF WAVE files: a "fmt " chunk, optional chunks before the sample
// data, and the "data" chunk. The size fields can be forced, so tests can
// build the broken files a reader must refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::tools {

struct WaveFormat {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t samplesPerSecond = 22050;
    std::uint32_t averageBytesPerSecond = 44100;
    std::uint16_t blockAlign = 2;
    std::uint16_t bitsPerSample = 16;
    // The bytes after the u16 extra size; written only when not PCM or when
    // not empty.
    std::vector<std::uint8_t> extra;

    // PCM with consistent derived fields.
    static WaveFormat pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
    // The "fmt " chunk's payload: 16 bytes for PCM without extra, else 18 +
    // extra.
    std::vector<std::uint8_t> bytes() const;
};

struct RiffChunk {
    std::string tag;
    std::vector<std::uint8_t> payload;
};

struct WaveFile {
    WaveFormat format;
    std::vector<std::uint8_t> data;
    // Between "fmt " and "data".
    std::vector<RiffChunk> chunksBeforeData;
    // RIFF puts a pad byte after odd-sized chunks.
    bool padOddChunks = true;
    std::optional<std::uint32_t> riffSize, formatSize, dataSize;

    std::vector<std::uint8_t> build() const;
};

// Interleaved 16-bit samples as little-endian bytes, and back.
std::vector<std::uint8_t> samplesToBytes(const std::vector<std::int16_t>& samples);
std::vector<std::int16_t> bytesToSamples(const std::vector<std::uint8_t>& bytes);

// A PCM WAVE file of interleaved 16-bit samples.
std::vector<std::uint8_t> pcmWave(std::uint16_t channels, std::uint32_t rate,
                                  const std::vector<std::int16_t>& samples);

} // namespace velto::tools
