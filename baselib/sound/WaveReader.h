// A decoded sound source: one opened sound that tells its PCM format, its
// length and loop points, and hands out PCM bytes on request, with seeking
// by sample frame. The sound buffers pull from readers.
#pragma once

#include <cstdint>

namespace zolib2 {

// The 16 bytes at the head of a RIFF "fmt " chunk.
struct PcmWaveFormat {
    static constexpr std::uint16_t PcmTag = 1;

    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;

    static PcmWaveFormat parse(const std::uint8_t* bytes);
    // A format tag 1 format with consistent derived fields.
    static PcmWaveFormat pcm(std::uint16_t channels, std::uint32_t samplesPerSecond,
                             std::uint16_t bitsPerSample);
};

class WaveReader {
public:
    // 3 s at 44.1 kHz; counted in sample frames whatever the rate.
    static constexpr std::uint32_t StreamingThreshold = 132300;

    virtual ~WaveReader() = default;

    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Copies up to bytes PCM bytes; false only when not open or the source
    // failed. bytesRead, when given, receives the count (0 at the end).
    virtual bool read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead) = 0;
    // The next read starts at that sample frame.
    virtual bool seek(std::uint32_t sample) = 0;
    virtual std::uint32_t tell() const = 0;
    // The data is used up.
    virtual bool isEnd() const = 0;
    virtual PcmWaveFormat getFormat() const = 0;
    // In sample frames.
    virtual std::uint32_t length() const = 0;
    virtual std::uint32_t loopStart() const { return 0; }
    virtual std::uint32_t loopEnd() const { return length(); }
    // Extra passes over the loop; negative = forever.
    virtual int loopCount() const { return 0; }
    virtual bool preferStreaming() const { return length() > StreamingThreshold; }
};

} // namespace zolib2
