// What an entry of either picture archive describes, and how its payload
// becomes an image: sizes checked against the bytes read and the picture's
// layout, pixels copied or LZ-decoded, the layout verified by the image class.
#pragma once

#include "baselib/image/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zolib2 {

struct ArchivePicture {
    enum class Kind { RGB, ARGB, Mask, Indexed, SpriteRGB, SpriteARGB };

    Kind kind;
    int width, height, originX, originY;
    // Bytes per row of bitmaps; sprites ignore it.
    int pitch;
    std::uint32_t decodedSize;
    bool compressed;
    // The stored data as read from the file.
    const std::uint8_t* payload;
    std::size_t payloadSize;
};

// Null when decodedSize is 0, more than the payload can hold (stored) or
// yield (compressed), when the LZ stream is broken before the picture's
// bytes are complete, or when the decoded block does not fit the picture.
// Only what the picture can use is decoded (a compressed block keeps room
// for one match more); an empty bitmap decodes nothing.
std::unique_ptr<Image> buildArchivePicture(const ArchivePicture& picture);

} // namespace zolib2
