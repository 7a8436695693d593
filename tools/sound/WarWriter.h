// Writes "war " wave archives: the 16-byte header, the entry table and the
// entries' data (a format and sample data for wave entries, a whole Ogg
// Vorbis file for Ogg entries). Header and entry fields can be forced for
// tests of broken archives.
#pragma once

#include "tools/sound/WaveWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto::tools {

struct WarSound {
    enum Type : std::uint32_t { Pcm = 0, Compressed = 1, Ogg = 2 };

    std::uint32_t type = Pcm;
    bool preferStreaming = false;
    std::uint32_t loopStart = 0, loopEnd = 0;
    std::int32_t loopCount = 0;
    // Wave entries: the "fmt " payload and the sample data.
    WaveFormat format;
    std::vector<std::uint8_t> data;
    // Ogg entries: the whole file.
    std::vector<std::uint8_t> ogg;

    // Written as given instead of computed.
    std::optional<std::uint32_t> dataOffset, dataLength, formatSize, sampleLength, typeAndFlags;
};

class WarWriter {
public:
    // Returns the entry's index.
    int add(WarSound sound);
    std::vector<std::uint8_t> build() const;

    std::array<std::uint8_t, 4> magic = {'w', 'a', 'r', ' '};
    // H: bytes between offset 8 and the first entry (8 puts the table
    // right after the header); E: the entry stride.
    std::uint32_t headerSize = 8;
    std::uint32_t stride = 24;
    std::optional<std::uint32_t> count;
    // Written in place of headerSize, with the table where headerSize puts it.
    std::optional<std::uint32_t> headerSizeField;

private:
    std::vector<WarSound> sounds_;
};

} // namespace velto::tools
