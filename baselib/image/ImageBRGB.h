// The 24-bit picture (B, G, R per pixel) that everything is composed into: the back buffer, thumbnails.
#pragma once

#include "baselib/image/ImageBitmap.h"

namespace zolib2 {

// Plays two roles. In the target methods this picture is written and src is read; in the const
// Into methods this picture is read and the target argument is written. The second group is what
// the first calls on its source, so a new operation needs a method on both sides.
class ImageBRGB : public ImageBitmap {
public:
    // Reported by getFormat so that callers holding an Image can tell the kinds apart; ImageBARGB
    // reports 9 and ImageBI 0, so the value has to stay distinct from those.
    static constexpr int Format = 8;

    // Over memory the caller provides; a null buffer means the memory is not owned.
    ImageBRGB(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
              int originY, int pitch);

    // Zero-filled (black), rows not padded (pitch width * 3), origin 0, 0.
    static std::unique_ptr<ImageBRGB> create(int width, int height);
    // Over a decoded block of `size` bytes from `data` (inside `buffer`); null when the rows do not fit.
    static std::unique_ptr<ImageBRGB> fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                                std::size_t size, int width, int height, int originX,
                                                int originY, int pitch);

    int getFormat() const override { return Format; }
    // The caller owns the returned picture and gets it as an Image.
    std::unique_ptr<Image> clone() const override;

    // In the target methods dx, dy is a place in this picture and sx, sy one in src; w, h applies
    // to both, as nothing is scaled.
    void draw(const Image& src, int dx, int dy, int sx, int sy, int w, int h) override;
    void drawOpaque(const Image& src, int dx, int dy, int sx, int sy, int w, int h) override;
    // Opacity runs from 0, nothing drawn, to 255, same as draw; values beyond either end act like
    // that end.
    void drawBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity) override;
    void drawAdd(const Image& src, int dx, int dy, int sx, int sy, int w, int h) override;
    // Takes the same opacity range as drawBlend, with 255 and above equal to drawAdd.
    void drawAddBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity) override;
    void blitAll(const Image& src, int x, int y) override;
    void copy(const Image& src, int dx, int dy, int sx, int sy, int w, int h) override;
    // The stretch calls take a size for each side, dw, dh in the target and sw, sh in the source.
    void stretch(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) override;
    void stretchBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                      int opacity) override;
    void drawRotated(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                     int pivotX, int pivotY, double angle) override;
    // Unlike in drawBlend and stretchBlend, opacity reaches the source's receiver without a range
    // check.
    void drawRotatedBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                          int pivotX, int pivotY, double angle, int opacity) override;
    void stretchSmooth(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                       int sh) override;
    // Does nothing for an opacity below 1; larger values are handed on as given.
    void stretchAddBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                         int opacity) override;
    // The pattern goes to the source's receiver together with the rectangle; for a 24-bit source
    // the kernel is also told the clipped target position.
    void drawStippled(const Image& src, int dx, int dy, int sx, int sy, int w, int h,
                      std::uint32_t pattern) override;

    // From here on this picture is the source. These methods are normally reached through a target
    // method, which has already dealt with opacities outside 1 to 254 for drawBlend, stretchBlend
    // and drawAddBlend; a direct call skips that step.
    void blitAllIntoRGB(ImageBRGB& target, int x, int y) const override;
    void drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    // A target with 4-byte pixels needs its own receivers, because the row layouts differ. This
    // one forwards to copyIntoARGB.
    void drawOpaqueIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    // Gives the same result as copyIntoRGB, as does drawIntoRGB, because the source has no alpha.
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
    void drawStippledIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                             std::uint32_t pattern) const override;
    void stretchSmoothIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                              int sh) const override;
    void drawAddIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const override;
    // Uses the low 8 bits of opacity, so a direct caller should stay within 0 to 255.
    void drawAddBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                             int opacity) const override;
    void stretchAddBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                int sh, int opacity) const override;

    // Here the picture is the target of two sources at once: a and b have their own start points,
    // ax, ay and bx, by, but share the single size w, h.
    void crossFade(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx, int by, int w,
                   int h, int level) override;
    void crossFadeStippled(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx, int by,
                           int w, int h, std::uint32_t pattern) override;
    // The mask is a picture too, and takes the place of the single level or pattern of the other
    // two; it has no start point of its own in the call.
    void crossFadeMasked(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx, int by,
                         int w, int h, const Image& mask) override;

    // Reads anywhere in the stored picture and gives 0 outside it, whereas setPixel writes only
    // inside the clip. Both use 0x00RRGGBB and coordinates relative to the origin.
    std::uint32_t getPixel(int x, int y) const override;
    void setPixel(int x, int y, std::uint32_t rgb) override;
    int getAlpha(int x, int y) const override;
    // The strength is a separate argument here, not the top byte of rgb.
    void fillRectBlend(int x, int y, int w, int h, std::uint32_t rgb, int alpha) override;
    void fillRect(int x, int y, int w, int h, std::uint32_t rgb) override;
    void drawRect(int x, int y, int w, int h, std::uint32_t rgb) override;
    void invertRect(int x, int y, int w, int h) override;
    void drawLine(int x1, int y1, int x2, int y2, std::uint32_t rgb) override;
    void drawLineAdd(int x1, int y1, int x2, int y2, std::uint32_t rgb) override;
    void drawCircle(int cx, int cy, int r, std::uint32_t argb) override;
    void fillCircle(int cx, int cy, int r, std::uint32_t argb) override;
};

} // namespace zolib2
