// Shared by the archive fuzz targets: reads every byte a loaded picture
// claims, so a layout the checks let through shows up under the sanitizers.
#pragma once

#include "baselib/image/Image.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBitmap.h"

#include <cstdint>
#include <cstdlib>

inline void touchPicture(const zolib2::Image& image)
{
    if (const auto* b = dynamic_cast<const zolib2::ImageBitmap*>(&image)) {
        unsigned sum = 0;
        for (int y = 0; y < b->height; ++y)
            for (int i = 0; i < b->width * b->bytesPerPixel; ++i)
                sum += b->row(y)[i];
        if (sum == 0xFFFFFFFFu) // keeps the loop
            std::abort();
        return;
    }
    if (image.width > 4096 || image.height > 4096)
        return;
    auto target = zolib2::ImageBRGB::create(image.width, image.height);
    target->blitAll(image, image.originX, image.originY);
    target->draw(image, 1, 1, 2, 1, image.width - 3, image.height - 2);
}
