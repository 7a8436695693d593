// Reads pictures from "iar " archives: a 32-byte header, a table of entry
// offsets, and entries of a 48-byte header, an optional prefix block and
// stored or LZ-compressed pixels in one of six layouts.
#pragma once

#include "baselib/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zolib2 {

struct IarEntryHeader {
    static constexpr std::size_t Size = 48;
    // Bit 0x200: a prefix block precedes the data and is skipped.
    static constexpr std::uint16_t SkipPrefix = 0x200;

    std::uint16_t flags;
    // 0 stored, 1 LZ-compressed.
    std::uint8_t compression;
    std::uint32_t decodedSize;
    std::uint32_t prefixSize;
    std::uint32_t dataSize;
    std::int32_t originX, originY;
    std::int32_t width, height;
    std::int32_t pitch;

    static IarEntryHeader parse(const std::uint8_t* bytes);
};

// Picture `index` of the archive at the native path `path`; null when the
// file cannot be read, breaks a rule of the format or holds a bad entry.
// Shows nothing: the caller decides what a missing picture means.
std::unique_ptr<Image> loadIarImage(const char* path, int index);

// One entry (header, prefix, data) of `size` bytes; the decoded block
// becomes the image's buffer, the entry bytes are not kept.
std::unique_ptr<Image> decodeIarEntry(const std::uint8_t* entry, std::size_t size);

} // namespace zolib2
