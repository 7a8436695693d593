/*
 * Works out where scaled and rotated drawing reads its source, leaving the pixels themselves
 * alone. nearestIndices lists source positions for plain scaling. planRotation turns a rotated
 * rectangle into a clipped target box plus a fixed-point start, steps and limits in the source.
 * insideRun solves which steps of such a linear walk stay within half-open limits.
 */
#include "baselib/image/Scaling.h"

#include <algorithm>
#include <cmath>

namespace zolib2::scaling {

// Entry i is start + floor((skip + i) * ssize / dsize), computed without a division per entry. It
// needs dsize > 0 and skip and ssize not negative. Scaling 3 to 5 from 0 gives 0, 0, 1, 1, 2.
std::vector<int> nearestIndices(int start, int skip, int count, int dsize, int ssize)
{
    std::vector<int> out(std::size_t(count > 0 ? count : 0));
    const std::int64_t first = std::int64_t(skip) * ssize;
    std::int64_t index = start + first / dsize, acc = first % dsize;
    const std::int64_t whole = ssize / dsize, part = ssize % dsize;
    for (auto& value : out) {
        value = int(index);
        index += whole;
        acc += part;
        // Both acc and part are below dsize, so one carry is always enough.
        if (acc >= dsize) {
            acc -= dsize;
            ++index;
        }
    }
    return out;
}

namespace {

// C++ division truncates towards zero, so a negative inexact quotient is lowered by one: -7 / 2
// gives -3, corrected to -4. Requires b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return -floorDiv(-a, b);
}

} // namespace

// Finds the i in 0..n - 1 with low <= c + i * d < high, as the range first .. last - 1; first ==
// last means none. With c = 0, d = 3, low = 4, high = 10 it gives 2 and 4, the values 6 and 9.
void insideRun(std::int64_t c, std::int64_t d, std::int64_t low, std::int64_t high, std::int64_t n,
               std::int64_t& first, std::int64_t& last)
{
    if (d == 0) {
        first = 0;
        last = (c >= low && c < high) ? n : 0;
        return;
    }
    if (d > 0) {
        first = ceilDiv(low - c, d);
        last = ceilDiv(high - c, d);
    } else {
        // For a falling walk the limits swap roles: high decides the first step and low the last.
        // Here high itself is excluded and low included, hence the + 1 on both.
        first = floorDiv(c - high, -d) + 1;
        last = floorDiv(c - low, -d) + 1;
    }
    first = std::clamp<std::int64_t>(first, 0, n);
    last = std::clamp<std::int64_t>(last, 0, n);
}

bool planRotation(const ImageBRGB& target, const Image& src, int dx, int dy, int dw, int dh, int sx, int sy,
                  int sw, int sh, int pivotX, int pivotY, double angle, RotationWalk& walk)
{
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1 || !std::isfinite(angle))
        return false;
    // Far beyond any picture; keeps the 64-bit fixed-point products from overflowing.
    constexpr int Limit = 1 << 20;
    for (int value : {dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, target.originX, target.originY,
                      target.clipX, target.clipY, src.originX, src.originY})
        if (value > Limit || value < -Limit)
            return false;
    // 13-bit fixed point, truncated.
    const std::int64_t S = std::int64_t(std::sin(angle) * 8192), C = std::int64_t(std::cos(angle) * 8192);
    // The pivot is given in source pixels from the rectangle's corner; this is the same point
    // scaled into the target.
    const std::int64_t px = dx + std::int64_t(dw) * pivotX / sw, py = dy + std::int64_t(dh) * pivotY / sh;
    std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (std::int64_t x : {dx - px, dx + dw - px})
        for (std::int64_t y : {dy - py, dy + dh - py}) {
            const std::int64_t X = x * C - y * S, Y = x * S + y * C;
            minX = std::min(minX, X);
            maxX = std::max(maxX, X);
            minY = std::min(minY, Y);
            maxY = std::max(maxY, Y);
        }
    // The box relative to the target origin, cut to the clip rectangle (and the pixels).
    std::int64_t left = px + (minX >> 13), top = py + (minY >> 13);
    std::int64_t right = left + ((maxX - minX) >> 13) + 1, bottom = top + ((maxY - minY) >> 13) + 1;
    const ClippedRect clip = effectiveClip(target);
    left = std::max<std::int64_t>(left, clip.x - target.originX);
    top = std::max<std::int64_t>(top, clip.y - target.originY);
    right = std::min<std::int64_t>(right, std::int64_t(clip.x) + clip.w - target.originX);
    bottom = std::min<std::int64_t>(bottom, std::int64_t(clip.y) + clip.h - target.originY);
    if (right <= left || bottom <= top)
        return false;
    // Measured after clipping, so the walk starts at the first pixel actually drawn.
    const std::int64_t ex = left - px, ey = top - py;
    walk.bx = int(left + target.originX);
    walk.by = int(top + target.originY);
    walk.bw = int(right - left);
    walk.bh = int(bottom - top);
    // The rotation above with the sign of S reversed, which takes target offsets back to the
    // source, then the scale and the pivot. At angle 0 and double width duColumn is 4096, half a
    // source pixel per column.
    walk.u0 = (S * ey + C * ex) * sw / dw + (std::int64_t(sx) + pivotX) * 8192;
    walk.v0 = (C * ey - S * ex) * sh / dh + (std::int64_t(sy) + pivotY) * 8192;
    walk.duColumn = C * sw / dw;
    walk.dvColumn = -S * sh / dh;
    walk.duRow = S * sw / dw;
    walk.dvRow = C * sh / dh;
    // The source rectangle, also kept inside the source's pixels.
    walk.uLow = std::max<std::int64_t>(sx, -std::int64_t(src.originX)) * 8192;
    walk.uHigh = std::min<std::int64_t>(std::int64_t(sx) + sw, std::int64_t(src.width) - src.originX) * 8192;
    walk.vLow = std::max<std::int64_t>(sy, -std::int64_t(src.originY)) * 8192;
    walk.vHigh = std::min<std::int64_t>(std::int64_t(sy) + sh, std::int64_t(src.height) - src.originY) * 8192;
    // False when no source pixel is left; walk has been filled by then, so only the return value
    // tells.
    return walk.uLow < walk.uHigh && walk.vLow < walk.vHigh;
}

} // namespace zolib2::scaling
