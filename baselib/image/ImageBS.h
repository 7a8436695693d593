// The 8-bit single-channel picture: coverage masks of glyphs, transition masks and rules.
#pragma once

#include "baselib/image/ImageBitmap.h"

namespace zolib2 {

class ImageBS : public ImageBitmap {
public:
    ImageBS(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
            int originY, int pitch);

    // Zero-filled; pitch is the width rounded up to a multiple of 4.
    static std::unique_ptr<ImageBS> create(int width, int height);
    // Over a decoded block of `size` bytes from `data` (inside `buffer`); null when the rows do not fit.
    static std::unique_ptr<ImageBS> fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                              std::size_t size, int width, int height, int originX,
                                              int originY, int pitch);

    int getFormat() const override { return 0; }

    // The level ramp: each source byte becomes outLow up to inLow, outHigh from inHigh, and a straight
    // ramp between (bytes, outLow and outHigh taken modulo 256). Turns a grey rule into a threshold mask.
    void drawLevels(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int outLow, int outHigh,
                    int inLow, int inHigh) override;
    void drawLevelsIntoBS(ImageBS& target, int dx, int dy, int sx, int sy, int w, int h, int outLow,
                          int outHigh, int inLow, int inHigh) const override;

    // Writes `value` into the rectangle, clipped like the fills of ImageBRGB. Not the virtual fillRect
    // (which does nothing on 8-bit pictures).
    using Image::fillRect;
    void fillRect(int x, int y, int w, int h, std::uint8_t value);

    // Each of the w x h target pixels from (dx, dy) becomes the floor average of the 2 x 2 (4 x 4) box of
    // the 8-bit src at (sx, sy) + k times its offset. Both rectangles are the caller's to keep inside;
    // a call reaching outside either image draws nothing.
    void downsample2(const ImageBitmap& src, int dx, int dy, int w, int h, int sx, int sy);
    void downsample4(const ImageBitmap& src, int dx, int dy, int w, int h, int sx, int sy);
};

} // namespace zolib2
