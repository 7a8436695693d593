/*
 * Checks that a bitmap's size, pitch and pixel width agree, by throwing during construction or by
 * a yes-or-no test beforehand.
 */
#include "baselib/image/ImageBitmap.h"

#include <cstdlib>
#include <stdexcept>

namespace zolib2 {

ImageBitmap::ImageBitmap(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height,
                         int originX, int originY, int pitch, int bytesPerPixel)
    : Image(std::move(buffer), data, width, height, originX, originY), pitch(pitch),
      bytesPerPixel(bytesPerPixel)
{
    // The pitch is compared by magnitude, so rows may run backwards in memory here, while
    // layoutFits refuses a negative pitch. A single row needs no pitch.
    if (width < 0 || height < 0 || bytesPerPixel < 1 ||
        (height > 1 && std::llabs(pitch) < static_cast<long long>(width) * bytesPerPixel))
        throw std::invalid_argument("bitmap layout");
}

bool ImageBitmap::layoutFits(std::size_t size, int width, int height, int pitch, int bytesPerPixel)
{
    if (width < 0 || height < 0 || bytesPerPixel < 1 || pitch < 0)
        return false;
    if (width == 0 || height == 0)
        return true;
    auto row = static_cast<unsigned long long>(width) * unsigned(bytesPerPixel);
    if (height > 1 && static_cast<unsigned long long>(pitch) < row)
        return false;
    // The last row needs only its pixels, not its padding: 5 one-byte pixels, pitch 8 and 3 rows
    // need 2 * 8 + 5 = 21 bytes.
    return static_cast<unsigned long long>(pitch) * unsigned(height - 1) + row <= size;
}

} // namespace zolib2
