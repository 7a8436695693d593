// The 8-bit palette-index picture, always over memory owned elsewhere (the 8-bit surface keeps the
// palette) or over a decoded archive block. Never a target; a source of nothing.
#pragma once

#include "baselib/image/ImageBitmap.h"

namespace zolib2 {

class ImageBI : public ImageBitmap {
public:
    ImageBI(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
            int originY, int pitch);

    // Over a decoded block of `size` bytes from `data` (inside `buffer`); null when the rows do not fit.
    static std::unique_ptr<ImageBI> fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                              std::size_t size, int width, int height, int originX,
                                              int originY, int pitch);

    int getFormat() const override { return 0; }
};

} // namespace zolib2
