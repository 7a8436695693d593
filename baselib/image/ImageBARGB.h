// The 32-bit picture with straight alpha (B, G, R, A; 0 transparent, 255 opaque): glyph images, composed
// sprites. A target of the plain operations only.
#pragma once

#include "baselib/image/ImageBitmap.h"

namespace zolib2 {

class ImageBARGB : public ImageBitmap {
public:
    static constexpr int Format = 9;

    ImageBARGB(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
               int originY, int pitch);

    // Zero-filled (transparent black), pitch width * 4, origin 0, 0.
    static std::unique_ptr<ImageBARGB> create(int width, int height);
    // Over a decoded block of `size` bytes from `data` (inside `buffer`); null when the rows do not fit.
    static std::unique_ptr<ImageBARGB> fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                                 std::size_t size, int width, int height, int originX,
                                                 int originY, int pitch);

    int getFormat() const override { return Format; }
    std::unique_ptr<Image> clone() const override;

    void draw(const Image& src, int dx, int dy, int sx, int sy, int w, int h) override;
    void drawOpaque(const Image& src, int dx, int dy, int sx, int sy, int w, int h) override;
    void drawBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity) override;
    void blitAll(const Image& src, int x, int y) override;
    void copy(const Image& src, int dx, int dy, int sx, int sy, int w, int h) override;
    void stretch(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) override;
    void stretchBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                      int opacity) override;
    void drawRotated(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                     int pivotX, int pivotY, double angle) override;
    void drawRotatedBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                          int pivotX, int pivotY, double angle, int opacity) override;

    void blitAllIntoRGB(ImageBRGB& target, int x, int y) const override;
    void drawIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    void drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    void drawOpaqueIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    void drawOpaqueIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    void copyIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    void copyIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    void drawBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                          int opacity) const override;
    void stretchIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                        int sh) const override;
    void stretchBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                             int sh, int opacity) const override;
    void drawRotatedIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                            int pivotX, int pivotY, double angle) const override;
    void drawRotatedBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                 int sh, int pivotX, int pivotY, double angle, int opacity) const override;

    std::uint32_t getPixel(int x, int y) const override;
    // Writes B, G, R inside the clip rectangle; the alpha stays.
    void setPixel(int x, int y, std::uint32_t rgb) override;
    int getAlpha(int x, int y) const override;
    // Writes the colour with alpha 255.
    void fillRect(int x, int y, int w, int h, std::uint32_t rgb) override;

    // src is an 8-bit bitmap; each of its bytes goes into byte `channel` (0 B, 1 G, 2 R, 3 A) of the pixel,
    // clipped like draw. Glyph generators turn a coverage mask into alpha with channel 3.
    void copyChannelFrom(const ImageBitmap& src, int dx, int dy, int sx, int sy, int w, int h, int channel);
    // Clipped like fillRect: fillColor keeps each pixel's alpha, fill writes the whole 0xAARRGGBB.
    void fillColor(int x, int y, int w, int h, std::uint32_t rgb);
    void fill(int x, int y, int w, int h, std::uint32_t argb);
};

} // namespace zolib2
