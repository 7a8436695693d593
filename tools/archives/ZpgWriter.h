// Writes "ZPG0" picture archives: the count, the offset table (relative to
// its end) and 48-byte entries with stored or LZ-compressed pixels. Header
// fields can be forced for broken fixtures.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velto::tools {

struct ZpgPicture {
    bool compressed = false;
    // Flag bits the reader ignores, written next to the compression bit.
    std::uint8_t otherFlags = 0;
    // For type 2 with one byte per pixel: non-zero makes it an indexed picture.
    std::uint32_t indexed = 0;
    std::int32_t originX = 0, originY = 0, width = 0, height = 0;
    // 2 bitmap, 6 32-bit bitmap, 1 and 5 run-length sprites.
    std::uint16_t type = 2;
    std::uint16_t bytesPerPixel = 3;
    std::uint16_t pitch = 0;
    std::vector<std::uint8_t> prefix;
    std::vector<std::uint8_t> pixels;

    std::optional<std::uint32_t> decodedSize, prefixSize, dataSize;
    std::optional<std::vector<std::uint8_t>> data;
};

class ZpgWriter {
public:
    void add(ZpgPicture picture) { pictures_.push_back(std::move(picture)); }
    std::vector<std::uint8_t> build() const;

    static std::vector<std::uint8_t> entry(const ZpgPicture& picture);

    // Written instead of the number of pictures.
    std::optional<std::uint32_t> count;

private:
    std::vector<ZpgPicture> pictures_;
};

} // namespace velto::tools
