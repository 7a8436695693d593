// Shared by the archive fuzz targets: reads the bytes a loaded picture
// claims, so a layout the checks let through shows up under the sanitizers.
#pragma once

#include "baselib/image/Image.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

inline void touchPicture(const zolib2::Image& image)
{
    if (const auto* b = dynamic_cast<const zolib2::ImageBitmap*>(&image)) {
        // The first and the last row bound the block.
        unsigned sum = 0;
        for (int y : {0, b->height - 1})
            for (int i = 0; b->height > 0 && i < b->width * b->bytesPerPixel; ++i)
                sum += b->row(y)[i];
        if (sum == 0xFFFFFFFFu) // keeps the loops
            std::abort();
        return;
    }
    // Sprites are walked by drawing them, 64 rows at a time onto a small
    // target; clipping skips the columns beyond it.
    auto target = zolib2::ImageBRGB::create(std::min(image.width, 64), std::min(image.height, 64));
    for (int top = 0; top < std::min(image.height, 64 * 64); top += 64)
        target->blitAll(image, image.originX, image.originY - top);
    target->draw(image, 1, 1, 2, 1, image.width - 3, image.height - 2);
}
