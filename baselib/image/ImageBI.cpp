/*
 * Wraps memory handed in by the caller as a picture of one byte per pixel; the constructor and
 * fromBlock both pass 1 as the pixel size and leave the remaining work to the shared bitmap code.
 */
#include "baselib/image/ImageBI.h"

namespace zolib2 {

ImageBI::ImageBI(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height,
                 int originX, int originY, int pitch)
    : ImageBitmap(std::move(buffer), data, width, height, originX, originY, pitch, 1)
{
}

std::unique_ptr<ImageBI> ImageBI::fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                            std::size_t size, int width, int height, int originX, int originY,
                                            int pitch)
{
    return adopt<ImageBI>(std::move(buffer), data, size, width, height, originX, originY, pitch, 1);
}

} // namespace zolib2
