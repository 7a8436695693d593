/*
 * Computes which pixels an operation may touch, as stored coordinates inside the target's clip
 * and, for copies and stretches, inside the source. Copies, fills and stretches add the origin,
 * cut against the target's column and row spans, and fill their out record only when they return
 * true. Copies and fills shrink the rectangle itself; stretches keep its full size and report how
 * many columns and rows to skip, so that the scaling steps stay aligned.
 */
#include "baselib/image/Clipping.h"

#include <algorithm>
#include <cstdint>

namespace zolib2 {

namespace {

// The target's clip rectangle cut to its pixels: a painter's clip may reach outside the image.
struct Span {
    // Half-open: end is one past the last column or row, so end <= begin means empty.
    std::int64_t begin, end;
};
Span clipColumns(const Image& t)
{
    return {std::max<std::int64_t>(t.clipX, 0),
            std::min<std::int64_t>(std::int64_t(t.clipX) + t.clipWidth, t.width)};
}
Span clipRows(const Image& t)
{
    return {std::max<std::int64_t>(t.clipY, 0),
            std::min<std::int64_t>(std::int64_t(t.clipY) + t.clipHeight, t.height)};
}

} // namespace

bool clipCopy(const Image& target, int srcWidth, int srcHeight, int srcOriginX, int srcOriginY, int dx,
              int dy, int sx, int sy, int w, int h, ClippedCopy& out)
{
    // 64-bit throughout so that extreme arguments cannot wrap into the image.
    const Span cols = clipColumns(target), rows = clipRows(target);
    std::int64_t x = std::int64_t(dx) + target.originX, y = std::int64_t(dy) + target.originY;
    std::int64_t u = sx, v = sy, cw = w, ch = h;
    // Target and source edges move together, so each remaining pixel keeps its partner: with
    // cols.begin 0, x -3, u 0 and w 10 become x 0, u 3 and cw 7.
    if (x < cols.begin) {
        cw -= cols.begin - x;
        u += cols.begin - x;
        x = cols.begin;
    }
    if (x + cw > cols.end)
        cw = cols.end - x;
    // Also catches a rectangle wholly right of the clip, where end - x is not positive, and a zero
    // or negative w.
    if (cw < 1)
        return false;
    if (y < rows.begin) {
        ch -= rows.begin - y;
        v += rows.begin - y;
        y = rows.begin;
    }
    if (y + ch > rows.end)
        ch = rows.end - y;
    if (ch < 1)
        return false;
    u += srcOriginX;
    v += srcOriginY;
    // The source cut moves the other way: u -2 takes two columns off cw and pushes x two to the
    // right. It only narrows the rectangle, so the target cut above still holds.
    if (u < 0) {
        cw += u;
        x -= u;
        u = 0;
    }
    if (u + cw > srcWidth)
        cw = srcWidth - u;
    if (cw < 1)
        return false;
    if (v < 0) {
        ch += v;
        y -= v;
        v = 0;
    }
    if (v + ch > srcHeight)
        ch = srcHeight - v;
    if (ch < 1)
        return false;
    // The narrowing loses nothing: with at least one pixel left in each direction, every value
    // lies within the target's or the source's size.
    out = {int(x), int(y), int(u), int(v), int(cw), int(ch)};
    return true;
}

ClippedRect effectiveClip(const Image& target)
{
    const Span cols = clipColumns(target), rows = clipRows(target);
    // An empty clip comes back as all zeros, so callers never see a negative width or height.
    if (cols.end <= cols.begin || rows.end <= rows.begin)
        return {0, 0, 0, 0};
    return {int(cols.begin), int(rows.begin), int(cols.end - cols.begin), int(rows.end - rows.begin)};
}

bool clipFill(const Image& target, int x, int y, int w, int h, ClippedRect& out)
{
    std::int64_t rx = std::int64_t(x) + target.originX, ry = std::int64_t(y) + target.originY;
    std::int64_t rw = w, rh = h;
    // Normalised before clipping; the starting point itself is left out: x 10 with w -4 covers
    // columns 6 to 9.
    if (rw < 0) {
        rx += rw;
        rw = -rw;
    }
    if (rh < 0) {
        ry += rh;
        rh = -rh;
    }
    const Span cols = clipColumns(target), rows = clipRows(target);
    std::int64_t left = std::max(rx, cols.begin), right = std::min(rx + rw, cols.end);
    std::int64_t top = std::max(ry, rows.begin), bottom = std::min(ry + rh, rows.end);
    if (right <= left || bottom <= top)
        return false;
    out = {int(left), int(top), int(right - left), int(bottom - top)};
    return true;
}

namespace {

// ceil(a / b) for b > 0 and a >= 0.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

// One axis of the stretch clipping; false when nothing is drawn.
bool clipAxis(std::int64_t d, std::int64_t dsize, std::int64_t s, std::int64_t ssize, std::int64_t srcLimit,
              std::int64_t clipStart, std::int64_t clipEnd, std::int64_t& skip, std::int64_t& count)
{
    // A source range wholly outside the source draws nothing; rejecting it first also keeps the skip
    // products below within 64 bits for any arguments.
    if (s >= srcLimit || s + ssize <= 0)
        return false;
    // Destination pixels to drop at the start and at the end. Source bounds and target clip each
    // ask for some, and the larger demand wins.
    std::int64_t lead = 0, tail = 0;
    // Pixel i reads s + floor(i * ssize / dsize), so the first one inside the source needs the
    // ceiling: s -3, ssize 10, dsize 20 gives lead 6, where pixel 6 reads 0 and pixel 5 would read
    // -1.
    if (s < 0)
        lead = ceilDiv(-s * dsize, ssize);
    lead = std::max(lead, clipStart - d);
    // The overhang past the source in destination pixels: 3 columns over with ssize 10 and dsize
    // 20 drop the last 6.
    if (s + ssize > srcLimit)
        tail = ceilDiv((s + ssize - srcLimit) * dsize, ssize);
    tail = std::max(tail, d + dsize - clipEnd);
    skip = lead;
    count = dsize - lead - tail;
    return count >= 1;
}

} // namespace

bool clipStretch(const Image& target, const Image& src, int dx, int dy, int dw, int dh, int sx, int sy,
                 int sw, int sh, ClippedStretch& out)
{
    // clipAxis divides by the source size and ceilDiv needs it positive; mirrored stretches are
    // therefore not drawn.
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return false;
    std::int64_t x = std::int64_t(dx) + target.originX, y = std::int64_t(dy) + target.originY;
    std::int64_t u = std::int64_t(sx) + src.originX, v = std::int64_t(sy) + src.originY;
    std::int64_t skipX, skipY, columns, rows;
    const Span cols = clipColumns(target), lines = clipRows(target);
    if (!clipAxis(x, dw, u, sw, src.width, cols.begin, cols.end, skipX, columns))
        return false;
    if (!clipAxis(y, dh, v, sh, src.height, lines.begin, lines.end, skipY, rows))
        return false;
    if (u < -(std::int64_t(1) << 31) || v < -(std::int64_t(1) << 31))
        return false;
    // u and v remain the corner before skipping and may be negative; a drawing loop has to start
    // its step count at skipX and skipY, not at 0.
    out = {int(x + skipX), int(y + skipY), int(skipX), int(skipY), int(columns), int(rows),
           int(u),         int(v),         dw,         dh,         sw,           sh};
    return true;
}

} // namespace zolib2
