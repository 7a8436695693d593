// The scaling and rotation loops shared by the 24-bit and 32-bit sources: which source pixel lands on
// which target pixel, with a per-pixel rule given by the caller.
#pragma once

#include "baselib/image/Clipping.h"
#include "baselib/image/ImageBRGB.h"

#include <cstdint>
#include <vector>

namespace zolib2::scaling {

// Source positions of the drawn columns (or rows) of a nearest-neighbour stretch: drawn index i of `count`
// reads source index start + floor((skip + i) * ssize / dsize), stepped by an accumulator.
std::vector<int> nearestIndices(int start, int skip, int count, int dsize, int ssize);

// Nearest-neighbour: rule(target pixel, source pixel) for every drawn pixel.
template <class Rule>
void stretchPixels(ImageBRGB& target, const ImageBitmap& src, const ClippedStretch& c, Rule rule)
{
    const std::vector<int> columns = nearestIndices(c.sx, c.skipX, c.columns, c.dw, c.sw);
    const std::vector<int> rows = nearestIndices(c.sy, c.skipY, c.rows, c.dh, c.sh);
    const int bpp = src.bytesPerPixel;
    std::vector<int> offsets(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        offsets[i] = columns[i] * bpp;
    for (int j = 0; j < c.rows; ++j) {
        std::uint8_t* d = target.pixelAddress(c.dx, c.dy + j);
        const std::uint8_t* s = src.row(rows[std::size_t(j)]);
        for (int i = 0; i < c.columns; ++i, d += 3)
            rule(d, s + offsets[std::size_t(i)]);
    }
}

// The rotated rectangle in target coordinates and its walk through the source in 19.13 fixed point.
struct RotationWalk {
    int bx, by, bw, bh;  // stored target box
    std::int64_t u0, v0; // source position at the box's top-left, relative to the source hotspot
    std::int64_t duColumn, dvColumn, duRow, dvRow;
    std::int64_t uLow, uHigh, vLow, vHigh; // the drawn source range, [low, high)
};

// False when nothing is drawn.
bool planRotation(const ImageBRGB& target, const Image& src, int dx, int dy, int dw, int dh, int sx, int sy,
                  int sw, int sh, int pivotX, int pivotY, double angle, RotationWalk& walk);

// The run [first, last) of columns i in [0, n) with low <= c + i * d < high, without dividing by a zero
// increment (an axis-aligned angle).
void insideRun(std::int64_t c, std::int64_t d, std::int64_t low, std::int64_t high, std::int64_t n,
               std::int64_t& first, std::int64_t& last);

template <class Rule>
void rotatePixels(ImageBRGB& target, const ImageBitmap& src, const RotationWalk& w, Rule rule)
{
    const int bpp = src.bytesPerPixel;
    for (int j = 0; j < w.bh; ++j) {
        const std::int64_t u = w.u0 + j * w.duRow, v = w.v0 + j * w.dvRow;
        std::int64_t uFirst, uLast, vFirst, vLast;
        insideRun(u, w.duColumn, w.uLow, w.uHigh, w.bw, uFirst, uLast);
        insideRun(v, w.dvColumn, w.vLow, w.vHigh, w.bw, vFirst, vLast);
        const std::int64_t first = uFirst > vFirst ? uFirst : vFirst, last = uLast < vLast ? uLast : vLast;
        if (first >= last)
            continue;
        std::uint8_t* d = target.pixelAddress(w.bx + int(first), w.by + j);
        std::int64_t pu = u + first * w.duColumn, pv = v + first * w.dvColumn;
        for (std::int64_t i = first; i < last; ++i, d += 3, pu += w.duColumn, pv += w.dvColumn) {
            const int x = int(pu >> 13) + src.originX, y = int(pv >> 13) + src.originY;
            rule(d, src.row(y) + std::ptrdiff_t(x) * bpp);
        }
    }
}

} // namespace zolib2::scaling
