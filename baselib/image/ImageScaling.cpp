// The scaling and rotation receivers of the 24-bit and 32-bit sources.
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/PixelKernels.h"
#include "baselib/image/Scaling.h"

#include <algorithm>

namespace zolib2 {

using kernels::blend;

namespace {

// Stretches and rotates rectangles of 3-byte and 4-byte pixels onto a 3-byte target. Each plain,
// blended or additive form has clipStretch or planRotation fill a local plan, then hands it with a
// small per-pixel function to stretchPixels or rotatePixels; when planning returns false the
// target is left alone. The pixel functions write three colour bytes and read a fourth source
// byte, the alpha, for ImageBARGB sources alone. The smooth stretch shares the clipping but runs
// its own loops over per-axis tables from boxSpans or bilinearTaps.
inline void copyPixel(std::uint8_t* d, const std::uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

inline void blendPixel(std::uint8_t* d, const std::uint8_t* s, int a)
{
    d[0] = blend(d[0], s[0], a);
    d[1] = blend(d[1], s[1], a);
    d[2] = blend(d[2], s[2], a);
}

// The ARGB rule of the rotated kernels: 0 leaves, 255 copies, else the floored blend.
inline void alphaPixel(std::uint8_t* d, const std::uint8_t* s)
{
    const int a = s[3];
    // 255 needs its own branch because the blend falls short of the source there: 200 over 100
    // would give 199, the copy gives 200.
    if (a == 255)
        copyPixel(d, s);
    else if (a != 0)
        blendPixel(d, s, a);
}

} // namespace

void ImageBRGB::stretchIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                               int sh) const
{
    ClippedStretch c;
    if (clipStretch(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, c))
        scaling::stretchPixels(target, *this, c, copyPixel);
}

void ImageBRGB::stretchBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                    int sh, int opacity) const
{
    ClippedStretch c;
    // Opacity reaches blend as given, neither masked nor clamped here, and 255 is blended too
    // instead of becoming a plain copy.
    if (clipStretch(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, c))
        scaling::stretchPixels(target, *this, c, [opacity](std::uint8_t* d, const std::uint8_t* s) {
            blendPixel(d, s, opacity);
        });
}

void ImageBRGB::stretchAddBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                       int sw, int sh, int opacity) const
{
    ClippedStretch c;
    // Only the low byte of opacity counts: 255 stays 255, while 256 turns into 0 and adds nothing.
    const int weight = opacity & 0xFF;
    if (clipStretch(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, c))
        scaling::stretchPixels(target, *this, c, [weight](std::uint8_t* d, const std::uint8_t* s) {
            // The source is scaled before the sum: 200 at weight 128 adds 100, at weight 255 it
            // adds 199.
            for (int k = 0; k < 3; ++k)
                d[k] = kernels::addSaturated(d[k], (s[k] * weight) >> 8);
        });
}

void ImageBARGB::stretchIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                int sh) const
{
    ClippedStretch c;
    // The packed form: every alpha but 0 blends, 255 included (an opaque 200 over 100 gives 199).
    if (clipStretch(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, c))
        scaling::stretchPixels(target, *this, c, [](std::uint8_t* d, const std::uint8_t* s) {
            if (s[3] != 0)
                blendPixel(d, s, s[3]);
        });
}

void ImageBARGB::stretchBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                     int sw, int sh, int opacity) const
{
    ClippedStretch c;
    if (clipStretch(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, c))
        scaling::stretchPixels(target, *this, c, [opacity](std::uint8_t* d, const std::uint8_t* s) {
            // Alpha and opacity multiply into one weight, rounded down: alpha 255 at opacity 128
            // gives 127. The test looks at alpha alone, so a tiny product can still reach
            // blendPixel as 0.
            if (s[3] != 0)
                blendPixel(d, s, (s[3] * opacity) >> 8);
        });
}

void ImageBRGB::drawRotatedIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                   int sh, int pivotX, int pivotY, double angle) const
{
    scaling::RotationWalk walk;
    if (scaling::planRotation(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle, walk))
        scaling::rotatePixels(target, *this, walk, copyPixel);
}

void ImageBRGB::drawRotatedBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                        int sw, int sh, int pivotX, int pivotY, double angle,
                                        int opacity) const
{
    if (opacity >= 255) {
        drawRotatedIntoRGB(target, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle);
        return;
    }
    scaling::RotationWalk walk;
    // Tested before planning, so an opacity of 0 or below costs nothing and draws nothing; the
    // blend sees 1 to 254 only.
    if (opacity >= 1 &&
        scaling::planRotation(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle, walk))
        scaling::rotatePixels(target, *this, walk, [opacity](std::uint8_t* d, const std::uint8_t* s) {
            blendPixel(d, s, opacity);
        });
}

void ImageBARGB::drawRotatedIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                    int sh, int pivotX, int pivotY, double angle) const
{
    scaling::RotationWalk walk;
    // Opaque pixels are copied here but blended by this class's stretchIntoRGB, so the two can
    // differ by one step on the same source.
    if (scaling::planRotation(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle, walk))
        scaling::rotatePixels(target, *this, walk, alphaPixel);
}

void ImageBARGB::drawRotatedBlendIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                         int sw, int sh, int pivotX, int pivotY, double angle,
                                         int opacity) const
{
    // Without this handover an opaque pixel at full opacity would get the weight (255 * 255) >> 8
    // = 254 below; drawRotatedIntoRGB copies it exactly.
    if (opacity >= 255) {
        drawRotatedIntoRGB(target, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle);
        return;
    }
    scaling::RotationWalk walk;
    if (opacity >= 1 &&
        scaling::planRotation(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle, walk))
        scaling::rotatePixels(target, *this, walk, [opacity](std::uint8_t* d, const std::uint8_t* s) {
            if (s[3] != 0)
                blendPixel(d, s, (s[3] * opacity) >> 8);
        });
}

namespace {

// ceil-free floor division for a positive divisor.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    // Integer division truncates toward zero, so a negative inexact quotient is one too high: -2 /
    // 8 gives 0 and becomes -1.
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One axis of the bilinear filter: the two neighbours (stored) and the 16.16 fraction of each drawn index.
struct Taps {
    // Parallel vectors: entry k of each belongs to the k-th pixel drawn after clipping.
    std::vector<int> first, second, fraction;
};

// dsize and ssize are the full sizes before clipping, and skip is where the drawn part begins
// within dsize, so a clipped picture samples the same positions as a whole one. dsize must be
// positive and limit at least 1.
Taps bilinearTaps(int start, int skip, int count, int dsize, int ssize, int limit)
{
    Taps taps;
    taps.first.resize(std::size_t(count));
    taps.second.resize(std::size_t(count));
    taps.fraction.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const std::int64_t i = skip + k;
        // Pixel centres aligned: position ((2i + 1) * ssize - dsize) / (2 * dsize).
        const std::int64_t num = 2 * i * ssize + ssize - dsize, den = 2 * std::int64_t(dsize);
        // Stretching 2 pixels to 4 gives num = -2, 2, 6, 10 over den = 8, so p0 = -1, 0, 0, 1.
        const std::int64_t p0 = floorDiv(num, den);
        const std::int64_t remainder = num - p0 * den;
        std::int64_t a = p0, b = p0 + 1;
        // Beyond the first or last pixel centre both neighbours become the same pixel, which makes
        // the fraction irrelevant there.
        if (p0 < 0)
            a = b = 0;
        else if (p0 >= ssize - 1)
            a = b = p0;
        // Kept inside the source's pixels as well as its rectangle.
        taps.first[std::size_t(k)] = int(std::clamp<std::int64_t>(start + a, 0, limit - 1));
        taps.second[std::size_t(k)] = int(std::clamp<std::int64_t>(start + b, 0, limit - 1));
        // The floored p0 keeps the remainder in 0 to den - 1, so the fraction stays in 0 to 65535:
        // a remainder of 2 over 8 gives 16384, a quarter.
        taps.fraction[std::size_t(k)] = int((remainder << 16) / den);
    }
    return taps;
}

// One axis of the box filter: the stored source range [first, last) of each drawn index.
void boxSpans(int start, int skip, int count, int dsize, int ssize, int limit, std::vector<int>& first,
              std::vector<int>& last)
{
    first.resize(std::size_t(count));
    last.resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const std::int64_t i = skip + k;
        // Each box ends where the next begins, so before clamping they tile the source without
        // gaps or overlap: 5 pixels to 2 gives [0, 2) and [2, 5).
        std::int64_t a = start + i * ssize / dsize, b = start + (i + 1) * ssize / dsize;
        a = std::clamp<std::int64_t>(a, 0, limit - 1);
        // Clamped after a, whose limit leaves room for a + 1, so no box is empty and the area
        // divided by later is at least 1.
        b = std::clamp<std::int64_t>(b, a + 1, limit);
        first[std::size_t(k)] = int(a);
        last[std::size_t(k)] = int(b);
    }
}

} // namespace

void ImageBRGB::stretchSmoothIntoRGB(ImageBRGB& target, int dx, int dy, int dw, int dh, int sx, int sy,
                                     int sw, int sh) const
{
    // The bilinear filter needs two neighbours on each axis, so thinner sources take the plain
    // stretch.
    if (sw < 2 || sh < 2) {
        stretchIntoRGB(target, dx, dy, dw, dh, sx, sy, sw, sh);
        return;
    }
    ClippedStretch c;
    if (!clipStretch(target, *this, dx, dy, dw, dh, sx, sy, sw, sh, c))
        return;
    // Both axes must shrink for the box average; 100 x 100 to 50 x 200 goes to the bilinear filter
    // on both axes.
    if (dw < sw && dh < sh) {
        // Shrinking both ways: the average of each pixel's source box, truncated.
        std::vector<int> x0, x1, y0, y1;
        // The spans depend on one axis each, so they are worked out once and reused for every row
        // and column.
        boxSpans(c.sx, c.skipX, c.columns, dw, sw, width, x0, x1);
        boxSpans(c.sy, c.skipY, c.rows, dh, sh, height, y0, y1);
        for (int j = 0; j < c.rows; ++j) {
            std::uint8_t* d = target.pixelAddress(c.dx, c.dy + j);
            for (int i = 0; i < c.columns; ++i, d += 3) {
                // 64-bit: a box may cover more pixels than a 32-bit sum of bytes can hold.
                std::uint64_t sum[3] = {0, 0, 0};
                for (int y = y0[std::size_t(j)]; y < y1[std::size_t(j)]; ++y) {
                    const std::uint8_t* s = pixelAddress(x0[std::size_t(i)], y);
                    for (int x = x0[std::size_t(i)]; x < x1[std::size_t(i)]; ++x, s += 3) {
                        sum[0] += s[0];
                        sum[1] += s[1];
                        sum[2] += s[2];
                    }
                }
                const std::uint64_t area = std::uint64_t(x1[std::size_t(i)] - x0[std::size_t(i)]) *
                                           std::uint64_t(y1[std::size_t(j)] - y0[std::size_t(j)]);
                for (int k = 0; k < 3; ++k)
                    d[k] = std::uint8_t(sum[k] / area);
            }
        }
        return;
    }
    const Taps columns = bilinearTaps(c.sx, c.skipX, c.columns, dw, sw, width);
    const Taps rows = bilinearTaps(c.sy, c.skipY, c.rows, dh, sh, height);
    for (int j = 0; j < c.rows; ++j) {
        std::uint8_t* d = target.pixelAddress(c.dx, c.dy + j);
        const std::uint8_t* r0 = row(rows.first[std::size_t(j)]);
        const std::uint8_t* r1 = row(rows.second[std::size_t(j)]);
        const int fy = rows.fraction[std::size_t(j)];
        for (int i = 0; i < c.columns; ++i, d += 3) {
            // Byte offsets within a row, hence the 3 per pixel.
            const int a = columns.first[std::size_t(i)] * 3, b = columns.second[std::size_t(i)] * 3;
            const int fx = columns.fraction[std::size_t(i)];
            for (int k = 0; k < 3; ++k) {
                // Blends along x in both rows, then along y. The shift rounds down, also for a
                // falling pair: at 16384, 10 to 20 gives 12 and 20 to 10 gives 17. The result
                // stays between its two inputs, so the cast to a byte loses nothing.
                const int top = r0[a + k] + (((r0[b + k] - r0[a + k]) * fx) >> 16);
                const int bottom = r1[a + k] + (((r1[b + k] - r1[a + k]) * fx) >> 16);
                d[k] = std::uint8_t(top + (((bottom - top) * fy) >> 16));
            }
        }
    }
}

} // namespace zolib2
