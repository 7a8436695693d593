// The plain-bitmap base: rows `pitch` bytes apart, `bytesPerPixel` bytes per pixel.
#pragma once

#include "baselib/image/Image.h"

#include <cstddef>

namespace zolib2 {

class ImageBitmap : public Image {
public:
    // Throws std::invalid_argument for a negative size or a pitch too small for a row.
    ImageBitmap(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height,
                int originX, int originY, int pitch, int bytesPerPixel);

    // Whether width x height pixels with this pitch fit in `size` bytes from the first pixel: how a
    // picture decoded from outside data is checked before it is built.
    static bool layoutFits(std::size_t size, int width, int height, int pitch, int bytesPerPixel);

    // Stored row y, stored pixel (x, y).
    std::uint8_t* row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * pitch; }
    std::uint8_t* pixelAddress(int x, int y) const
    {
        return row(y) + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
    }

    int pitch;
    int bytesPerPixel;
};

} // namespace zolib2
