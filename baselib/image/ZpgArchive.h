// Reads pictures from "ZPG0" archives: a count, a table of entry offsets
// relative to its end, and entries of a 48-byte header, a skipped prefix
// block and stored or LZ-compressed pixels in one of five layouts.
#pragma once

#include "baselib/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zolib2 {

struct ZpgEntryHeader {
    static constexpr std::size_t Size = 48;
    // Flag bit 1: the data is LZ-compressed.
    static constexpr std::uint8_t Compressed = 0x02;

    std::uint8_t flags;
    // For type 2 with one byte per pixel: non-zero for palette indices.
    std::uint32_t indexed;
    std::uint32_t decodedSize;
    std::uint32_t prefixSize;
    std::uint32_t dataSize;
    std::int32_t originX, originY;
    std::int32_t width, height;
    std::uint16_t type;
    std::uint16_t bytesPerPixel;
    std::uint16_t pitch;

    static ZpgEntryHeader parse(const std::uint8_t* bytes);
};

// Picture `index` of the archive at the native path `path`; null when the
// file cannot be read, breaks a rule of the format or holds a bad entry.
// Shows nothing.
std::unique_ptr<Image> loadZpgImage(const char* path, int index);

// One entry (header, prefix, data) of `size` bytes; the decoded block
// becomes the image's buffer.
std::unique_ptr<Image> decodeZpgEntry(const std::uint8_t* entry, std::size_t size);

} // namespace zolib2
