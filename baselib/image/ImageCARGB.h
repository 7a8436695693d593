// A run-length encoded 32-bit sprite: the row table and u16-counted run lists of ImageCRGB, each run led by
// a u16 code: bit 15 clear skips (code & 0x3FFF) pixels; bits 15 and 14 set, that many B, G, R, A pixels
// blended by their alpha follow; bit 15 alone, that many opaque B, G, R pixels follow.
#pragma once

#include "baselib/image/Image.h"

#include <cstddef>

namespace zolib2 {

class ImageCARGB : public Image {
public:
    static constexpr int Format = 13;

    // The only way to build one: the layout is checked once against the `size` bytes from `data`; a bad
    // picture gives null.
    static std::unique_ptr<ImageCARGB> create(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                              std::size_t size, int width, int height, int originX,
                                              int originY);
    static bool isValidLayout(const std::uint8_t* data, std::size_t size, int width, int height);

    int getFormat() const override { return Format; }

    void blitAllIntoRGB(ImageBRGB& target, int x, int y) const override;
    void drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    void drawBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                          int opacity) const override;

private:
    ImageCARGB(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
               int originY);
};

} // namespace zolib2
