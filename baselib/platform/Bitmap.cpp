/*
 * Allocates zeroed pixel blocks and searches a 256-entry colour table for the entry nearest to a
 * colour.
 */
#include "baselib/platform/Bitmap.h"

#include <limits>
#include <new>

namespace zolib2::platform {

std::unique_ptr<Bitmap> Bitmap::create(int width, int height, int bytesPerPixel)
{
    if ((bytesPerPixel != 1 && bytesPerPixel != 3) || width < 1 || height < 1)
        return nullptr;
    // Rounds each row up to 4 bytes: width 5 at 3 bytes gives 15, and (15 + 3) / 4 * 4 = 16. The
    // multiplication is 64-bit because width * 3 may exceed an int.
    long long pitch = (static_cast<long long>(width) * bytesPerPixel + 3) / 4 * 4;
    long long size = pitch * height;
    if (pitch > std::numeric_limits<int>::max() || size > (1ll << 31))
        return nullptr;
    std::unique_ptr<Bitmap> bitmap(new Bitmap);
    bitmap->bits_.reset(new (std::nothrow) std::uint8_t[static_cast<size_t>(size)]());
    if (!bitmap->bits_)
        return nullptr;
    bitmap->width_ = width;
    bitmap->height_ = height;
    bitmap->pitch_ = static_cast<int>(pitch);
    bitmap->bytesPerPixel_ = bytesPerPixel;
    return bitmap;
}

std::uint8_t Bitmap::nearestIndex(std::uint32_t colorRef) const
{
    int r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 0; i < 256; ++i) {
        const auto& e = colorTable_[i];
        // The table stores blue first while a COLORREF has red in its low byte. The largest
        // distance is 3 * 255 * 255 = 195075.
        long db = e[0] - b, dg = e[1] - g, dr = e[2] - r;
        long distance = db * db + dg * dg + dr * dr;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace zolib2::platform
