/*
 * Draws into and out of pictures of 3-byte pixels. The target methods choose by opacity where
 * needed and then call the source's IntoRGB receiver with this picture as the target, so the
 * source's class decides how its pixels are combined. The receivers below do the source's half:
 * they clip, and run a kernel on what is left. A source pixel has no alpha here, so several
 * receivers are plain forwards to copyIntoRGB or copyIntoARGB, and a change to those two also
 * changes the draw and drawOpaque calls that rely on them.
 */
#include "baselib/image/ImageBRGB.h"

#include "baselib/image/Clipping.h"
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/PixelKernels.h"

#include <cstring>

namespace zolib2 {

ImageBRGB::ImageBRGB(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height,
                     int originX, int originY, int pitch)
    : ImageBitmap(std::move(buffer), data, width, height, originX, originY, pitch, 3)
{
}

std::unique_ptr<ImageBRGB> ImageBRGB::create(int width, int height)
{
    return allocate<ImageBRGB>(width, height, 3, 1);
}

std::unique_ptr<ImageBRGB> ImageBRGB::fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                                std::size_t size, int width, int height, int originX,
                                                int originY, int pitch)
{
    return adopt<ImageBRGB>(std::move(buffer), data, size, width, height, originX, originY, pitch, 3);
}

std::unique_ptr<Image> ImageBRGB::clone() const
{
    return cloneOf(*this);
}

// Target operations: forward to the source's receiver for 24-bit targets.
void ImageBRGB::draw(const Image& src, int dx, int dy, int sx, int sy, int w, int h)
{
    src.drawIntoRGB(*this, dx, dy, sx, sy, w, h);
}

void ImageBRGB::drawOpaque(const Image& src, int dx, int dy, int sx, int sy, int w, int h)
{
    src.drawOpaqueIntoRGB(*this, dx, dy, sx, sy, w, h);
}

// Opacity 255 and above becomes a plain draw, 1 to 254 a blend, and anything lower does nothing.
// For a 24-bit source the plain draw ends in a row copy, which never reads the target.
void ImageBRGB::drawBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity)
{
    if (opacity >= 255)
        src.drawIntoRGB(*this, dx, dy, sx, sy, w, h);
    else if (opacity >= 1)
        src.drawBlendIntoRGB(*this, dx, dy, sx, sy, w, h, opacity);
}

void ImageBRGB::drawAdd(const Image& src, int dx, int dy, int sx, int sy, int w, int h)
{
    src.drawAddIntoRGB(*this, dx, dy, sx, sy, w, h);
}

// Same split as drawBlend, with the additive receivers: 255 and above adds the source unscaled, 0
// and below adds nothing.
void ImageBRGB::drawAddBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity)
{
    if (opacity >= 255)
        src.drawAddIntoRGB(*this, dx, dy, sx, sy, w, h);
    else if (opacity >= 1)
        src.drawAddBlendIntoRGB(*this, dx, dy, sx, sy, w, h, opacity);
}

void ImageBRGB::blitAll(const Image& src, int x, int y)
{
    src.blitAllIntoRGB(*this, x, y);
}

void ImageBRGB::copy(const Image& src, int dx, int dy, int sx, int sy, int w, int h)
{
    src.copyIntoRGB(*this, dx, dy, sx, sy, w, h);
}

void ImageBRGB::stretch(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    src.stretchIntoRGB(*this, dx, dy, dw, dh, sx, sy, sw, sh);
}

void ImageBRGB::stretchBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                             int opacity)
{
    if (opacity >= 255)
        src.stretchIntoRGB(*this, dx, dy, dw, dh, sx, sy, sw, sh);
    else if (opacity >= 1)
        src.stretchBlendIntoRGB(*this, dx, dy, dw, dh, sx, sy, sw, sh, opacity);
}

void ImageBRGB::drawRotated(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                            int pivotX, int pivotY, double angle)
{
    src.drawRotatedIntoRGB(*this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle);
}

void ImageBRGB::drawRotatedBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                 int sh, int pivotX, int pivotY, double angle, int opacity)
{
    // Opacity is passed on unchecked, so the receiver has to cope with the whole int range.
    src.drawRotatedBlendIntoRGB(*this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle, opacity);
}

void ImageBRGB::stretchSmooth(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                              int sh)
{
    src.stretchSmoothIntoRGB(*this, dx, dy, dw, dh, sx, sy, sw, sh);
}

void ImageBRGB::stretchAddBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                int sh, int opacity)
{
    // Only the lower bound is tested: 255 and above also goes to the blending receiver, where
    // drawAddBlend would change to the plain one.
    if (opacity >= 1)
        src.stretchAddBlendIntoRGB(*this, dx, dy, dw, dh, sx, sy, sw, sh, opacity);
}

void ImageBRGB::drawStippled(const Image& src, int dx, int dy, int sx, int sy, int w, int h,
                             std::uint32_t pattern)
{
    src.drawStippledIntoRGB(*this, dx, dy, sx, sy, w, h, pattern);
}

// Receivers with a 24-bit source.
void ImageBRGB::blitAllIntoRGB(ImageBRGB& target, int x, int y) const
{
    ClippedCopy c;
    // The row length is in bytes, so the clipped width is multiplied by 3: 10 pixels copy 30
    // bytes, whatever the two pitches are.
    if (clipBlitAll(target, *this, x, y, c))
        kernels::copyRows(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                          c.w * 3, c.h);
}

void ImageBRGB::drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    // With no alpha in the source there is nothing to blend, so drawing is copying.
    copyIntoRGB(target, dx, dy, sx, sy, w, h);
}

void ImageBRGB::drawOpaqueIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    copyIntoRGB(target, dx, dy, sx, sy, w, h);
}

void ImageBRGB::copyIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::copyRows(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                          c.w * 3, c.h);
}

void ImageBRGB::drawOpaqueIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    copyIntoARGB(target, dx, dy, sx, sy, w, h);
}

void ImageBRGB::copyIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    // This kernel takes the width in pixels, since a pixel is 3 bytes in the source and 4 in the
    // target; multiplying by 3 here would overrun the rows.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::bgrFrom3To4(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                             c.w, c.h);
}

void ImageBRGB::drawBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                 int opacity) const
{
    ClippedCopy c;
    // The width is in bytes because one opacity serves the three colour bytes alike, so pixel
    // borders do not matter. drawBlend sends 1 to 254.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::rgbOntoRgbOpacity(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy),
                                   pitch, c.w * 3, c.h, opacity);
}

void ImageBRGB::drawStippledIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                    std::uint32_t pattern) const
{
    ClippedCopy c;
    // The kernel also gets the clipped target position, so the pattern can be tied to places in
    // the target instead of starting afresh at the corner of each drawn rectangle.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::stippleRgb(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                            c.w, c.h, c.dx, c.dy, pattern);
}

void ImageBRGB::drawAddIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::addRows(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                         c.w * 3, c.h);
}

void ImageBRGB::drawAddBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                    int opacity) const
{
    ClippedCopy c;
    // The mask keeps the low 8 bits. Values of 1 to 254 from drawAddBlend pass unchanged, but a
    // direct caller's 300 would arrive as 44.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::addRowsOpacity(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy),
                                pitch, c.w * 3, c.h, opacity & 0xFF);
}

std::uint32_t ImageBRGB::getPixel(int x, int y) const
{
    // Added in 64 bits so that extreme coordinates cannot overflow before the bounds test.
    const std::int64_t u = std::int64_t(x) + originX, v = std::int64_t(y) + originY;
    if (!containsStored(u, v))
        return 0;
    const std::uint8_t* p = pixelAddress(int(u), int(v));
    // Blue is the lowest byte: stored 0x10, 0x20, 0x30 reads as 0x302010, and the top byte is 0.
    return p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16);
}

void ImageBRGB::setPixel(int x, int y, std::uint32_t rgb)
{
    const std::int64_t u = std::int64_t(x) + originX, v = std::int64_t(y) + originY;
    // A point outside the clip is dropped silently. getPixel uses the wider stored test, so
    // reading is not limited by the clip.
    if (!clipContainsStored(u, v))
        return;
    std::uint8_t* p = pixelAddress(int(u), int(v));
    p[0] = std::uint8_t(rgb);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb >> 16);
}

int ImageBRGB::getAlpha(int x, int y) const
{
    // No alpha is stored in these pixels, so the answer comes from the base class. The qualified
    // name binds directly to Image's version; an unqualified call would recurse into this method.
    return Image::getAlpha(x, y);
}

} // namespace zolib2
