// Cross-fades and the drawing primitives of the 24-bit picture.
#include "baselib/image/Clipping.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/PixelKernels.h"

#include <algorithm>
#include <cstdlib>

namespace zolib2 {

namespace {

// The cross-fade rectangle: clipped by the target's clip rectangle, what is cut on one side cut from the
// sources too, and (unlike the bare loops this replaces) kept inside every source as well.
struct FadeRect {
    int x, y, w, h; // stored target
    // Stored corners in a, b and the mask; one w and h serves all of them. mx and my are filled in
    // even when no mask is passed.
    int ax, ay, bx, by, mx, my;
};

// Shrinks one rectangle in stored target coordinates edge by edge, so a cut made by any picture
// moves the starting points in all of them together. Returns false and leaves out untouched when
// nothing remains, which includes a zero or negative w or h.
bool clipFade(const ImageBRGB& target, const ImageBitmap& a, const ImageBitmap& b, const ImageBitmap* mask,
              int dx, int dy, int ax, int ay, int bx, int by, int w, int h, FadeRect& out)
{
    // 64-bit sums keep a far-off position plus an origin from wrapping round into the picture.
    const std::int64_t x = std::int64_t(dx) + target.originX, y = std::int64_t(dy) + target.originY;
    // Source offsets from the stored target position.
    const std::int64_t oax = std::int64_t(ax) + a.originX - x, oay = std::int64_t(ay) + a.originY - y;
    const std::int64_t obx = std::int64_t(bx) + b.originX - x, oby = std::int64_t(by) + b.originY - y;
    const ClippedRect clip = effectiveClip(target);
    std::int64_t left = std::max<std::int64_t>(x, clip.x), top = std::max<std::int64_t>(y, clip.y);
    std::int64_t right = std::min<std::int64_t>(x + w, std::int64_t(clip.x) + clip.w);
    std::int64_t bottom = std::min<std::int64_t>(y + h, std::int64_t(clip.y) + clip.h);
    // A target column plus the offset is the source column, so the source's range 0 to width
    // becomes -offset to width - offset in target terms. With x = 10 and a source start of 4 the
    // offset is -6: the rectangle may not begin before column 6, and column 12 reads source column
    // 6.
    auto within = [&](std::int64_t offsetX, std::int64_t offsetY, const ImageBitmap& image) {
        left = std::max(left, -offsetX);
        top = std::max(top, -offsetY);
        right = std::min(right, image.width - offsetX);
        bottom = std::min(bottom, image.height - offsetY);
    };
    within(oax, oay, a);
    within(obx, oby, b);
    if (mask)
        within(0, 0, *mask); // the mask is addressed at the target's stored position
    if (right <= left || bottom <= top)
        return false;
    out = {int(left),      int(top),        int(right - left), int(bottom - top), int(left + oax),
           int(top + oay), int(left + obx), int(top + oby),    int(left),         int(top)};
    return true;
}

} // namespace

// Draws nothing unless both sources are ImageBRGB, since the mix reads their bytes without
// converting. The three channels are mixed alike, so the row length is given in bytes. Only the
// low byte of level counts: 256 acts as 0.
void ImageBRGB::crossFade(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx, int by,
                          int w, int h, int level)
{
    const auto* first = dynamic_cast<const ImageBRGB*>(&a);
    const auto* second = dynamic_cast<const ImageBRGB*>(&b);
    FadeRect r;
    if (!first || !second || !clipFade(*this, *first, *second, nullptr, dx, dy, ax, ay, bx, by, w, h, r))
        return;
    // The packed form: a true blend per byte (level 255 leaves a channel above b one level below a).
    kernels::mixRows(pixelAddress(r.x, r.y), pitch, first->pixelAddress(r.ax, r.ay), first->pitch,
                     second->pixelAddress(r.bx, r.by), second->pitch, r.w * 3, r.h, level & 0xFF);
}

// Takes each pixel whole from one source, without mixing: a where stippleBit is true, b where it
// is false.
void ImageBRGB::crossFadeStippled(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx,
                                  int by, int w, int h, std::uint32_t pattern)
{
    const auto* first = dynamic_cast<const ImageBRGB*>(&a);
    const auto* second = dynamic_cast<const ImageBRGB*>(&b);
    FadeRect r;
    if (!first || !second || !clipFade(*this, *first, *second, nullptr, dx, dy, ax, ay, bx, by, w, h, r))
        return;
    for (int j = 0; j < r.h; ++j) {
        std::uint8_t* d = pixelAddress(r.x, r.y + j);
        const std::uint8_t* pa = first->pixelAddress(r.ax, r.ay + j);
        const std::uint8_t* pb = second->pixelAddress(r.bx, r.by + j);
        for (int i = 0; i < r.w; ++i) {
            // The bit is looked up by stored target position, not by position within the
            // rectangle, so clipping or splitting a fade does not shift the pattern.
            const std::uint8_t* s = kernels::stippleBit(pattern, r.x + i, r.y + j) ? pa : pb;
            d[3 * i] = s[3 * i];
            d[3 * i + 1] = s[3 * i + 1];
            d[3 * i + 2] = s[3 * i + 2];
        }
    }
}

// A mask that is not an ImageBS draws nothing. The mask's own origin is not applied, and a mask
// smaller than the target limits the area drawn.
void ImageBRGB::crossFadeMasked(const Image& a, const Image& b, int dx, int dy, int ax, int ay, int bx,
                                int by, int w, int h, const Image& mask)
{
    const auto* first = dynamic_cast<const ImageBRGB*>(&a);
    const auto* second = dynamic_cast<const ImageBRGB*>(&b);
    const auto* weights = dynamic_cast<const ImageBS*>(&mask);
    FadeRect r;
    if (!first || !second || !weights ||
        !clipFade(*this, *first, *second, weights, dx, dy, ax, ay, bx, by, w, h, r))
        return;
    // The width is passed in pixels here, not in bytes as in crossFade, because one mask byte
    // serves a whole pixel.
    kernels::mixRowsMasked(pixelAddress(r.x, r.y), pitch, first->pixelAddress(r.ax, r.ay), first->pitch,
                           second->pixelAddress(r.bx, r.by), second->pitch, weights->pixelAddress(r.mx, r.my),
                           weights->pitch, r.w, r.h);
}

void ImageBRGB::fillRect(int x, int y, int w, int h, std::uint32_t rgb)
{
    ClippedRect r;
    if (clipFill(*this, x, y, w, h, r))
        kernels::fillRgb(pixelAddress(r.x, r.y), pitch, r.w, r.h, rgb);
}

// Alpha is cut to its low byte before the two special cases, so 256 becomes 0 and draws nothing,
// while 255 takes the plain fill.
void ImageBRGB::fillRectBlend(int x, int y, int w, int h, std::uint32_t rgb, int alpha)
{
    alpha &= 0xFF;
    if (alpha == 0)
        return;
    if (alpha == 255) {
        fillRect(x, y, w, h, rgb);
        return;
    }
    ClippedRect r;
    if (clipFill(*this, x, y, w, h, r))
        kernels::fillBlendRgb(pixelAddress(r.x, r.y), pitch, r.w, r.h, rgb, alpha);
}

// Draws a one-pixel frame as up to four clipped strips, two rows and two columns. An edge outside
// the clip rectangle is dropped, not moved to its border, so a partly visible frame stays open on
// the cut side.
void ImageBRGB::drawRect(int x, int y, int w, int h, std::uint32_t rgb)
{
    if (w == 0 || h == 0)
        return;
    std::int64_t left = std::int64_t(x) + originX, top = std::int64_t(y) + originY, rw = w, rh = h;
    // A negative size extends left or upwards from the given point: left = 10 with w = -3 covers
    // columns 7 to 9.
    if (rw < 0) {
        left += rw;
        rw = -rw;
    }
    if (rh < 0) {
        top += rh;
        rh = -rh;
    }
    const std::int64_t right = left + rw - 1, bottom = top + rh - 1;
    const ClippedRect clip = effectiveClip(*this);
    const std::int64_t cx0 = clip.x, cx1 = std::int64_t(clip.x) + clip.w;
    const std::int64_t cy0 = clip.y, cy1 = std::int64_t(clip.y) + clip.h;
    const std::int64_t spanLeft = std::max(left, cx0), spanRight = std::min(right + 1, cx1);
    for (std::int64_t row : {top, bottom})
        if (row >= cy0 && row < cy1 && spanRight > spanLeft && (row == top || bottom != top))
            kernels::fillRgb(pixelAddress(int(spanLeft), int(row)), pitch, int(spanRight - spanLeft), 1, rgb);
    const std::int64_t spanTop = std::max(top, cy0), spanBottom = std::min(bottom + 1, cy1);
    for (std::int64_t column : {left, right})
        if (column >= cx0 && column < cx1 && spanBottom > spanTop && (column == left || right != left))
            kernels::fillRgb(pixelAddress(int(column), int(spanTop)), pitch, 1, int(spanBottom - spanTop),
                             rgb);
}

// Flips all bits of the channel bytes, so 0x20 becomes 0xDF, and a second call on the same area
// restores it.
void ImageBRGB::invertRect(int x, int y, int w, int h)
{
    ClippedRect r;
    if (!clipFill(*this, x, y, w, h, r))
        return;
    for (int j = 0; j < r.h; ++j) {
        std::uint8_t* d = pixelAddress(r.x, r.y + j);
        for (int i = 0; i < r.w * 3; ++i)
            d[i] = std::uint8_t(~d[i]);
    }
}

namespace {

// Cohen-Sutherland against the clip rectangle; false when nothing of the segment is inside.
bool clipSegment(const ClippedRect& clip, std::int64_t& x1, std::int64_t& y1, std::int64_t& x2,
                 std::int64_t& y2)
{
    if (clip.w < 1 || clip.h < 1)
        return false;
    const std::int64_t xmin = clip.x, xmax = std::int64_t(clip.x) + clip.w - 1;
    const std::int64_t ymin = clip.y, ymax = std::int64_t(clip.y) + clip.h - 1;
    // One bit per side: 1 left, 2 right, 4 below, 8 above, and 0 for inside. A corner area sets
    // two, such as 5 for left and below.
    auto code = [&](std::int64_t x, std::int64_t y) {
        return (x < xmin ? 1 : 0) | (x > xmax ? 2 : 0) | (y > ymax ? 4 : 0) | (y < ymin ? 8 : 0);
    };
    // End points are 33-bit values, so the interpolation's product needs more than 64 bits.
    auto along = [](std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2, std::int64_t b) {
        // The divisor is not zero: the end being moved lies beyond an edge that the other end does
        // not, so b1 and b2 differ. From (-4, 0) to (4, 8), the edge x = 0 gives y = 0 + 8 * 4 / 8
        // = 4.
        return std::int64_t(a1 + __int128(a2 - a1) * (b - b1) / (b2 - b1));
    };
    int c1 = code(x1, y1), c2 = code(x2, y2);
    // Each pass puts one end on an edge line; a handful always suffices.
    for (int pass = 0; pass < 16; ++pass) {
        if ((c1 | c2) == 0)
            return true;
        if (c1 & c2)
            return false;
        const int outside = c1 ? c1 : c2;
        std::int64_t x, y;
        if (outside & 1) {
            x = xmin;
            y = along(y1, y2, x1, x2, xmin);
        } else if (outside & 2) {
            x = xmax;
            y = along(y1, y2, x1, x2, xmax);
        } else if (outside & 4) {
            y = ymax;
            x = along(x1, x2, y1, y2, ymax);
        } else {
            y = ymin;
            x = along(x1, x2, y1, y2, ymin);
        }
        // Equal codes have already returned in one of the two tests above, so comparing with c1
        // tells which end was chosen.
        if (outside == c1) {
            x1 = x;
            y1 = y;
            c1 = code(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = code(x2, y2);
        }
    }
    return false;
}

// Clips the segment once, then steps along its longer axis with an integer error term and hands
// plot each pixel's address. Both clipped ends are inside and the steps stay between them, so plot
// needs no bounds test.
template <class Plot> void walkLine(const ImageBRGB& image, int ax, int ay, int bx, int by, Plot plot)
{
    std::int64_t x1 = std::int64_t(ax) + image.originX, y1 = std::int64_t(ay) + image.originY;
    std::int64_t x2 = std::int64_t(bx) + image.originX, y2 = std::int64_t(by) + image.originY;
    if (!clipSegment(effectiveClip(image), x1, y1, x2, y2))
        return;
    // With the ends ordered from top to bottom, only x needs a signed step.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const std::int64_t step = x2 >= x1 ? 1 : -1;
    const std::int64_t adx = std::llabs(x2 - x1), ady = y2 - y1;
    std::int64_t x = x1, y = y1;
    if (adx > ady) {
        // e tells when y is due a step: adx = 4 and ady = 2 start it at 0 and give the rows 0, 1,
        // 1, 2, 2. The <= in the loop includes both ends.
        std::int64_t e = 2 * ady - adx;
        for (std::int64_t k = 0; k <= adx; ++k) {
            plot(image.pixelAddress(int(x), int(y)));
            x += step;
            if (e >= 0) {
                ++y;
                e -= 2 * adx;
            }
            e += 2 * ady;
        }
    } else {
        // The same walk with the axes exchanged. Exact diagonals come here too, as does a single
        // point, which is plotted once because k runs from 0 to 0.
        std::int64_t e = 2 * adx - ady;
        for (std::int64_t k = 0; k <= ady; ++k) {
            plot(image.pixelAddress(int(x), int(y)));
            ++y;
            if (e >= 0) {
                x += step;
                e -= 2 * ady;
            }
            e += 2 * adx;
        }
    }
}

} // namespace

void ImageBRGB::drawLine(int x1, int y1, int x2, int y2, std::uint32_t rgb)
{
    walkLine(*this, x1, y1, x2, y2, [rgb](std::uint8_t* p) {
        p[0] = std::uint8_t(rgb);
        p[1] = std::uint8_t(rgb >> 8);
        p[2] = std::uint8_t(rgb >> 16);
    });
}

// The walk advances its long axis at every step and so meets no pixel twice; each channel is added
// to once per line.
void ImageBRGB::drawLineAdd(int x1, int y1, int x2, int y2, std::uint32_t rgb)
{
    walkLine(*this, x1, y1, x2, y2, [rgb](std::uint8_t* p) {
        p[0] = kernels::addSaturated(p[0], int(rgb & 0xFF));
        p[1] = kernels::addSaturated(p[1], int((rgb >> 8) & 0xFF));
        p[2] = kernels::addSaturated(p[2], int((rgb >> 16) & 0xFF));
    });
}

// The top byte of argb is the opacity. One eighth of the circle is computed and mirrored into the
// other seven, and each point is clipped on its own.
void ImageBRGB::drawCircle(int cx, int cy, int r, std::uint32_t argb)
{
    const int alpha = int(argb >> 24);
    if (alpha == 0 || r <= 0)
        return;
    const ClippedRect clip = effectiveClip(*this);
    const int c[3] = {int(argb & 0xFF), int((argb >> 8) & 0xFF), int((argb >> 16) & 0xFF)};
    auto plot = [&](std::int64_t x, std::int64_t y) {
        x += originX;
        y += originY;
        if (x < clip.x || y < clip.y || x >= std::int64_t(clip.x) + clip.w ||
            y >= std::int64_t(clip.y) + clip.h)
            return;
        // The blend equals (alpha * c + (255 - alpha) * p) / 255 and so stays within a byte: alpha
        // 128 with 200 over 100 gives 38300 / 255 = 150.
        std::uint8_t* p = pixelAddress(int(x), int(y));
        for (int k = 0; k < 3; ++k)
            p[k] =
                alpha == 255 ? std::uint8_t(c[k]) : std::uint8_t((alpha * (c[k] - p[k]) + p[k] * 255) / 255);
    };
    // At the head of each pass e equals r * r - i * i - j * j + j, kept up to date without
    // squaring; when it falls below zero, j moves in by one. A radius of 3 visits (j, i) = (3, 0),
    // (3, 1), (2, 2) and stops once i passes j.
    std::int64_t i = 0, j = r, e = r;
    while (j >= i) {
        plot(cx + j, cy + i);
        plot(cx - j, cy + i);
        plot(cx + j, cy - i);
        plot(cx - j, cy - i);
        plot(cx + i, cy + j);
        plot(cx - i, cy + j);
        plot(cx + i, cy - j);
        plot(cx - i, cy - j);
        e -= 2 * i + 1;
        if (e < 0) {
            e += 2 * j - 2;
            --j;
        }
        ++i;
    }
}

// Fills the disc with horizontal spans, using the same stepping as drawCircle so that its edge
// falls on that circle's pixels.
void ImageBRGB::fillCircle(int cx, int cy, int r, std::uint32_t argb)
{
    const int alpha = int(argb >> 24);
    if (alpha == 0 || r <= 0)
        return;
    const std::uint32_t rgb = argb & 0xFFFFFF;
    // The spans are clipped in 64-bit stored coordinates: cy + i or 2r + 1 cut to an int could wrap a
    // far-off disc into the picture.
    const ClippedRect clip = effectiveClip(*this);
    const std::int64_t clipRight = std::int64_t(clip.x) + clip.w, clipBottom = std::int64_t(clip.y) + clip.h;
    const std::int64_t x0 = std::int64_t(cx) + originX, y0 = std::int64_t(cy) + originY;
    // A disc whose bounding square misses the clip rectangle is dropped before the loop, whose
    // length grows with r.
    if (x0 + r < clip.x || x0 - r >= clipRight || y0 + r < clip.y || y0 - r >= clipBottom)
        return;
    // Row y from x0 - half to x0 + half, as fillRectBlend would blend it.
    auto span = [&](std::int64_t y, std::int64_t half) {
        const std::int64_t left = std::max<std::int64_t>(x0 - half, clip.x);
        const std::int64_t right = std::min(x0 + half + 1, clipRight);
        if (y < clip.y || y >= clipBottom || right <= left)
            return;
        std::uint8_t* p = pixelAddress(int(left), int(y));
        if (alpha == 255)
            kernels::fillRgb(p, pitch, int(right - left), 1, rgb);
        else
            kernels::fillBlendRgb(p, pitch, int(right - left), 1, rgb, alpha);
    };
    // Spans overlap (the centre row twice, the rows cy +- j again at every step j stays): with alpha below
    // 255 those pixels are blended once per span.
    std::int64_t i = 0, j = r, e = r;
    // Each pass fills two rows near the centre with the longer half-width j and two outer rows
    // with the shorter i. For a radius of 3 the row widths from top to bottom come out as 3, 5, 7,
    // 7, 7, 5, 3.
    while (j >= i) {
        span(y0 + i, j);
        span(y0 - i, j);
        span(y0 + j, i);
        span(y0 - j, i);
        e -= 2 * i + 1;
        if (e < 0) {
            e += 2 * j - 2;
            --j;
        }
        ++i;
    }
}

} // namespace zolib2
