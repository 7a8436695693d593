// Writes "iar " picture archives: the 32-byte file header, the offset table
// and 48-byte entries with stored or LZ-compressed pixels. Every header field
// can be forced, so tests can build the broken archives a reader must refuse.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace velto::tools {

struct IarPicture {
    // 0x1C 24-bit, 0x3C 32-bit, 0x02 mask, 0x01 indexed, 0x11C / 0x13C
    // run-length sprites; 0x200 makes the reader skip the prefix block.
    std::uint16_t flags = 0x1C;
    // 0 stored, 1 LZ-compressed.
    std::uint8_t compression = 0;
    std::int32_t originX = 0, originY = 0, width = 0, height = 0, pitch = 0;
    std::vector<std::uint8_t> prefix;
    // The decoded block: bitmap rows or a run-length sprite.
    std::vector<std::uint8_t> pixels;

    // Written as given instead of computed from the fields above.
    std::optional<std::uint32_t> decodedSize, prefixSize, dataSize;
    std::optional<std::vector<std::uint8_t>> data; // stored bytes instead of (encoded) pixels
};

class IarWriter {
public:
    void add(IarPicture picture) { pictures_.push_back(std::move(picture)); }
    std::vector<std::uint8_t> build() const;

    // The entry alone: header, prefix, data.
    static std::vector<std::uint8_t> entry(const IarPicture& picture);

    std::array<std::uint8_t, 4> magic = {'i', 'a', 'r', ' '};
    // The offset table lies at headerSize + blockSize (a u32 sum); the gap
    // after the 32-byte header is zero-filled.
    std::uint32_t headerSize = 12;
    std::uint32_t blockSize = 20;
    // By default X is the number of pictures and Y the last index.
    std::optional<std::uint32_t> x, y;

private:
    std::vector<IarPicture> pictures_;
};

} // namespace velto::tools
