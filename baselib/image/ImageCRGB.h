// A run-length encoded 24-bit sprite, as stored in the image archives: a row table of `height` u32 offsets
// from data, each row a u16 run count and runs of (u16 skip, u16 count, count B, G, R pixels).
#pragma once

#include "baselib/image/Image.h"

#include <cstddef>

namespace zolib2 {

class ImageCRGB : public Image {
public:
    static constexpr int Format = 12;

    // The only way to build one: the layout (row table, run lists, rows no wider than `width`) is checked
    // here once against the `size` bytes from `data`, and a bad picture gives null, so drawing trusts it.
    static std::unique_ptr<ImageCRGB> create(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                             std::size_t size, int width, int height, int originX,
                                             int originY);
    static bool isValidLayout(const std::uint8_t* data, std::size_t size, int width, int height);

    int getFormat() const override { return Format; }

    void blitAllIntoRGB(ImageBRGB& target, int x, int y) const override;
    void drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;

private:
    ImageCRGB(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
              int originY);
};

} // namespace zolib2
