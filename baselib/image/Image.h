// The picture every part of the system draws into or from: pixels, hotspot and clip rectangle, and the
// drawing operations, dispatched twice (target operation, then the source's receiver for the target's kind).
#pragma once

#include <cstdint>
#include <memory>

namespace zolib2 {

class ImageBRGB;
class ImageBARGB;
class ImageBS;

class Image {
public:
    // `buffer` is the owned block (null over foreign memory); `data` the first pixel byte, usually
    // buffer.get(). The clip rectangle starts as the whole image.
    Image(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
          int originY);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // 8 BRGB, 9 BARGB, 0 BS and BI, 12 CRGB, 13 CARGB; -1 for the abstract bases.
    virtual int getFormat() const;
    // A copy with the same pixels, origin and clip rectangle; null for formats without one.
    virtual std::unique_ptr<Image> clone() const;

    // Target operations: called on the image drawn into; coordinates relative to each image's origin.
    virtual void draw(const Image& src, int dx, int dy, int sx, int sy, int w, int h);
    virtual void drawOpaque(const Image& src, int dx, int dy, int sx, int sy, int w, int h);
    virtual void drawBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity);
    virtual void drawAdd(const Image& src, int dx, int dy, int sx, int sy, int w, int h);
    virtual void drawAddBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity);
    // The whole source with its hotspot at (x, y).
    virtual void blitAll(const Image& src, int x, int y);
    virtual void copy(const Image& src, int dx, int dy, int sx, int sy, int w, int h);
    virtual void stretch(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
    virtual void stretchBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                              int sh, int opacity);
    // pivotX, pivotY in source pixels from (sx, sy); angle in radians.
    virtual void drawRotated(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                             int pivotX, int pivotY, double angle);
    virtual void drawRotatedBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                  int sh, int pivotX, int pivotY, double angle, int opacity);
    virtual void stretchSmooth(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                               int sh);
    virtual void stretchAddBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                 int sh, int opacity);
    virtual void drawStippled(const Image& src, int dx, int dy, int sx, int sy, int w, int h,
                              std::uint32_t pattern);
    virtual void drawLevels(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int outLow,
                            int outHigh, int inLow, int inHigh);

    // Receivers: called on the source by a target operation, the target first, the arguments unchanged.
    virtual void blitAllIntoARGB(ImageBARGB& target, int x, int y) const;
    virtual void blitAllIntoRGB(ImageBRGB& target, int x, int y) const;
    virtual void drawIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void drawOpaqueIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void drawOpaqueIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void copyIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void copyIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void drawBlendIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                   int opacity) const;
    virtual void drawBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                  int opacity) const;
    virtual void stretchIntoARGB(ImageBARGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                 int sh) const;
    virtual void stretchIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                int sh) const;
    virtual void stretchBlendIntoARGB(ImageBARGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                      int sw, int sh, int opacity) const;
    virtual void stretchBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                     int sw, int sh, int opacity) const;
    virtual void drawRotatedIntoARGB(ImageBARGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                     int sw, int sh, int pivotX, int pivotY, double angle) const;
    virtual void drawRotatedIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                    int sh, int pivotX, int pivotY, double angle) const;
    virtual void drawRotatedBlendIntoARGB(ImageBARGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                          int sw, int sh, int pivotX, int pivotY, double angle,
                                          int opacity) const;
    virtual void drawRotatedBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                         int sw, int sh, int pivotX, int pivotY, double angle,
                                         int opacity) const;
    virtual void drawStippledIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                      std::uint32_t pattern) const;
    virtual void drawStippledIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                     std::uint32_t pattern) const;
    virtual void stretchSmoothIntoARGB(ImageBARGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                       int sw, int sh) const;
    virtual void stretchSmoothIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                      int sw, int sh) const;
    virtual void drawAddIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void drawAddIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const;
    virtual void drawAddBlendIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                      int opacity) const;
    virtual void drawAddBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                     int opacity) const;
    virtual void stretchAddBlendIntoARGB(ImageBARGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                         int sw, int sh, int opacity) const;
    virtual void stretchAddBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                        int sw, int sh, int opacity) const;
    virtual void drawLevelsIntoBS(ImageBS& target, int dx, int dy, int sx, int sy, int w, int h, int outLow,
                                  int outHigh, int inLow, int inHigh) const;

    // Cross-fades of two ImageBRGB pictures a and b into this one (ax, ay and bx, by relative to their
    // origins). level: 0 shows b, 255 shows a. mask: an ImageBS addressed at the target's stored position.
    virtual void crossFade(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx, int by,
                           int w, int h, int level);
    virtual void crossFadeStippled(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx,
                                   int by, int w, int h, std::uint32_t pattern);
    virtual void crossFadeMasked(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx,
                                 int by, int w, int h, const Image& mask);

    // Pixel access and primitives; rgb is 0x00RRGGBB, argb 0xAARRGGBB.
    virtual std::uint32_t getPixel(int x, int y) const;
    virtual void setPixel(int x, int y, std::uint32_t rgb);
    virtual int getAlpha(int x, int y) const;
    virtual void fillRectBlend(int x, int y, int w, int h, std::uint32_t rgb, int alpha);
    virtual void fillRect(int x, int y, int w, int h, std::uint32_t rgb);
    virtual void drawRect(int x, int y, int w, int h, std::uint32_t rgb);
    virtual void invertRect(int x, int y, int w, int h);
    virtual void drawLine(int x1, int y1, int x2, int y2, std::uint32_t rgb);
    virtual void drawLineAdd(int x1, int y1, int x2, int y2, std::uint32_t rgb);
    virtual void drawCircle(int cx, int cy, int r, std::uint32_t argb);
    virtual void fillCircle(int cx, int cy, int r, std::uint32_t argb);

    // Painters move the origin and narrow the clip rectangle directly; these are shorthands.
    void setOrigin(int x, int y)
    {
        originX = x;
        originY = y;
    }
    void setClip(int x, int y, int w, int h)
    {
        clipX = x;
        clipY = y;
        clipWidth = w;
        clipHeight = h;
    }
    void resetClip() { setClip(0, 0, width, height); }
    // Whether the stored position lies inside the image, and inside the clip rectangle as well (64-bit, so
    // that an origin added to any coordinate cannot wrap into the picture).
    bool containsStored(std::int64_t x, std::int64_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    bool clipContainsStored(std::int64_t x, std::int64_t y) const
    {
        return containsStored(x, y) && x >= clipX && y >= clipY && x < std::int64_t(clipX) + clipWidth &&
               y < std::int64_t(clipY) + clipHeight;
    }

protected:
    std::unique_ptr<std::uint8_t[]> buffer;

public:
    std::uint8_t* data;
    int width;
    int height;
    // The hotspot in stored pixels: (x, y) addresses stored pixel (x + originX, y + originY).
    int originX;
    int originY;
    // In stored coordinates.
    int clipX = 0;
    int clipY = 0;
    int clipWidth;
    int clipHeight;
};

} // namespace zolib2
