// Entries of "war " wave archives: each wraps a PCM, compressed or Ogg
// Vorbis reader and adds loop points, a loop count and a streaming hint.
#pragma once

#include "baselib/sound/WaveReader.h"
#include "baselib/stream/File.h"

#include <memory>

namespace zolib2 {

struct WarEntry {
    static constexpr std::size_t Size = 24;
    enum Type : std::uint32_t { Pcm = 0, Compressed = 1, Ogg = 2 };
    static constexpr std::uint32_t PreferStreaming = 0x100;

    std::uint32_t dataOffset = 0;
    // Used by Ogg entries.
    std::uint32_t dataLength = 0;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    // -1 forever, 0 no loop.
    std::int32_t loopCount = 0;
    // Bits 0-7 the type, bit 8 prefer streaming.
    std::uint32_t typeAndFlags = 0;

    static WarEntry parse(const std::uint8_t* bytes);
};

class WarFileReader : public WaveReader {
public:
    WarFileReader() = default;
    ~WarFileReader() override;

    // Entry `index` of the archive at the native path `path`.
    bool open(const char* path, int index);

    void close() override;
    bool isOpen() const override;
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead) override;
    bool seek(std::uint32_t sample) override;
    std::uint32_t tell() const override;
    bool isEnd() const override;
    PcmWaveFormat getFormat() const override;
    std::uint32_t length() const override;
    std::uint32_t loopStart() const override { return entry_.loopStart; }
    // The whole sound when the entry's loop end is not behind its start.
    std::uint32_t loopEnd() const override;
    int loopCount() const override { return entry_.loopCount; }
    bool preferStreaming() const override { return (entry_.typeAndFlags & WarEntry::PreferStreaming) != 0; }

    // Reads the header and entry `index`, leaving the file at its data.
    static bool readEntry(File& file, int index, WarEntry* entry);

private:
    std::unique_ptr<WaveReader> inner_;
    WarEntry entry_;
};

} // namespace zolib2
