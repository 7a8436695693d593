// The plain-bitmap base: rows `pitch` bytes apart, `bytesPerPixel` bytes per pixel.
#pragma once

#include "baselib/image/Image.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <new>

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

protected:
    // The factories the bitmap formats share; Format is built from
    // (buffer, data, width, height, originX, originY, pitch).

    // A cleared picture; rows are padded to a multiple of rowAlign bytes.
    template <typename Format>
    static std::unique_ptr<Format> allocate(int width, int height, int bytesPerPixel, int rowAlign)
    {
        if (width < 0 || height < 0)
            return nullptr;
        // A row whose pitch is no i32 cannot be allocated as a picture.
        if (width > (std::numeric_limits<int>::max() - (rowAlign - 1)) / bytesPerPixel)
            throw std::bad_alloc();
        const int pitch = (width * bytesPerPixel + rowAlign - 1) / rowAlign * rowAlign;
        auto block = std::make_unique<std::uint8_t[]>(std::size_t(pitch) * std::size_t(height));
        std::uint8_t* first = block.get();
        return std::make_unique<Format>(std::move(block), first, width, height, 0, 0, pitch);
    }

    // A picture over a decoded block, or null when the layout does not fit.
    template <typename Format>
    static std::unique_ptr<Format> adopt(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* first,
                                         std::size_t size, int width, int height, int originX, int originY,
                                         int pitch, int bytesPerPixel)
    {
        if (!first || !layoutFits(size, width, height, pitch, bytesPerPixel))
            return nullptr;
        return std::make_unique<Format>(std::move(buffer), first, width, height, originX, originY, pitch);
    }

    // A copy with the same hotspot and clip rectangle.
    template <typename Format> static std::unique_ptr<Image> cloneOf(const Format& image)
    {
        auto copied = Format::create(image.width, image.height);
        copied->copy(image, 0, 0, -image.originX, -image.originY, image.width, image.height);
        copied->originX = image.originX;
        copied->originY = image.originY;
        copied->setClip(image.clipX, image.clipY, image.clipWidth, image.clipHeight);
        return copied;
    }
};

} // namespace zolib2
