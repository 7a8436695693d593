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
    if (!data || !ImageBitmap::layoutFits(size, width, height, pitch, 1))
        return nullptr;
    return std::make_unique<ImageBI>(std::move(buffer), data, width, height, originX, originY, pitch);
}

} // namespace zolib2
