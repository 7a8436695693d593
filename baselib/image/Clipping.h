// Rectangle clipping shared by the receivers: turns origin-relative arguments into stored coordinates
// inside both the target's clip rectangle and the source's bounds.
#pragma once

#include "baselib/image/Image.h"

namespace zolib2 {

// Stored coordinates of a clipped rectangle copy: w x h pixels from target (dx, dy) and source (sx, sy).
struct ClippedCopy {
    int dx, dy, sx, sy, w, h;
};

// The rectangle clipping of every non-scaling operation: the target's clip rectangle first, then the
// source's bounds (srcWidth x srcHeight, hotspot srcOriginX, srcOriginY). False when nothing is left.
bool clipCopy(const Image& target, int srcWidth, int srcHeight, int srcOriginX, int srcOriginY, int dx,
              int dy, int sx, int sy, int w, int h, ClippedCopy& out);

inline bool clipCopy(const Image& target, const Image& src, int dx, int dy, int sx, int sy, int w, int h,
                     ClippedCopy& out)
{
    return clipCopy(target, src.width, src.height, src.originX, src.originY, dx, dy, sx, sy, w, h, out);
}

// blitAll: the whole source with its hotspot at (x, y), clipped like every other operation.
inline bool clipBlitAll(const Image& target, const Image& src, int x, int y, ClippedCopy& out)
{
    return clipCopy(target, src, x - src.originX, y - src.originY, -src.originX, -src.originY, src.width,
                    src.height, out);
}

struct ClippedRect {
    int x, y, w, h;
};

// The clip rectangle cut to the image's pixels (a painter's clip may reach outside them).
ClippedRect effectiveClip(const Image& target);

// The fills: origin added, a negative size extends left or up from the point, then the clip rectangle.
bool clipFill(const Image& target, int x, int y, int w, int h, ClippedRect& out);

// Nearest-neighbour and filtered scaling: which destination columns and rows are drawn, and where the
// source accumulators start. Column i of the dw drawn from dx reads source column sx + floor(i * sw / dw).
struct ClippedStretch {
    int dx, dy;        // stored target position of the first drawn pixel
    int skipX, skipY;  // columns and rows skipped on the left and top
    int columns, rows; // drawn
    int sx, sy;        // stored source position of the rectangle's corner (before skipping)
    int dw, dh, sw, sh;
};

bool clipStretch(const Image& target, const Image& src, int dx, int dy, int dw, int dh, int sx, int sy,
                 int sw, int sh, ClippedStretch& out);

} // namespace zolib2
