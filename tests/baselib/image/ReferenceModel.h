// A plain per-pixel model of the drawing operations for the differential tests: every target pixel is
// visited and decides on its own whether and what it draws, with no clipping arithmetic shared with
// the library.
#pragma once

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace model {

using zolib2::ImageBitmap;

// Takes stored coordinates, with the origin already added. They are long long so that sums of int
// arguments and origins can be tested before at() turns them into a pointer.
inline bool inImage(const ImageBitmap& im, long long x, long long y)
{
    return x >= 0 && y >= 0 && x < im.width && y < im.height;
}

// The clip rectangle may reach past the picture, so both tests are needed before a pixel is
// written. Right and bottom edges are exclusive.
inline bool inClip(const ImageBitmap& im, long long x, long long y)
{
    return inImage(im, x, y) && x >= im.clipX && y >= im.clipY && x < im.clipX + im.clipWidth &&
           y < im.clipY + im.clipHeight;
}

// No bounds check: callers establish inImage or inClip first.
inline std::uint8_t* at(const ImageBitmap& im, long long x, long long y)
{
    return im.data + y * im.pitch + x * im.bytesPerPixel;
}

// Rounds down where integer division would round towards zero: -1 / 256 gives -1, not 0. The
// quotient must fit an int.
inline int floorDiv(long long a, long long b)
{
    return int(std::floor(double(a) / double(b)));
}
inline long long ceilDiv(long long a, long long b)
{
    return -(long long)std::floor(double(-a) / double(b));
}

// The blend rule, written as the floor of the exact quotient.
inline std::uint8_t mix(int d, int s, int a)
{
    // With a = 255 a rise falls one short, since d = 0, s = 255 gives 254, while a fall from 255
    // to 0 arrives at 0. A drop of 1 at a = 128 is -0.5, floored to -1.
    return std::uint8_t(d + floorDiv((long long)(s - d) * a, 256));
}

// Rectangle operations: rule(target pixel, source pixel, stored x, stored y).
template <class Rule>
void rect(ImageBitmap& t, const ImageBitmap& s, int dx, int dy, int sx, int sy, int w, int h, Rule rule)
{
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            if (!inClip(t, x, y))
                continue;
            // Offset inside the w x h rectangle. With dx = -3 and origin 5 the rectangle starts at
            // stored column 2, so x = 4 gives i = 2. A zero or negative w or h draws nothing.
            long long i = x - ((long long)dx + t.originX), j = y - ((long long)dy + t.originY);
            if (i < 0 || j < 0 || i >= w || j >= h)
                continue;
            long long u = (long long)sx + s.originX + i, v = (long long)sy + s.originY + j;
            if (inImage(s, u, v))
                rule(at(t, x, y), at(s, u, v), x, y);
        }
}

// The whole source, its hotspot at (x, y), clipped.
template <class Rule> void whole(ImageBitmap& t, const ImageBitmap& s, int x, int y, Rule rule)
{
    for (int v = 0; v < s.height; ++v)
        for (int u = 0; u < s.width; ++u) {
            // Source column s.originX lands on x + t.originX: with x = 10 and origins 2 (target)
            // and 3 (source), column 3 goes to 12 and column 0 to 9.
            long long tx = (long long)x + t.originX - s.originX + u,
                      ty = (long long)y + t.originY - s.originY + v;
            if (inClip(t, tx, ty))
                rule(at(t, tx, ty), at(s, u, v), int(tx), int(ty));
        }
}

// Which destination index of a stretched axis is drawn, and the source index it reads (stored).
inline bool stretchIndex(long long i, int dsize, long long s, int ssize, int limit, long long& source)
{
    if (i < 0 || i >= dsize)
        return false;
    // Destination indices dropped because the source starts before 0: s = -3, ssize = 10, dsize =
    // 20 gives 6, and index 6 reads pixel 0.
    long long lead = s < 0 ? ceilDiv(-s * dsize, ssize) : 0;
    // Rounding up can drop an index whose source pixel exists: s = 0, ssize = 3, limit = 2, dsize
    // = 4 gives 2, so index 2 is left out although it would read pixel 1. A plain
    // inside-the-picture test would draw more.
    long long tail = s + ssize > limit ? ceilDiv((s + ssize - limit) * dsize, ssize) : 0;
    if (i < lead || i >= dsize - tail)
        return false;
    source = s + floorDiv(i * ssize, dsize);
    return true;
}

template <class Rule>
void stretch(ImageBitmap& t, const ImageBitmap& s, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
             int sh, Rule rule)
{
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // Set by stretchIndex when it returns true, so the && chain must finish before at()
            // uses them.
            long long u, v;
            if (inClip(t, x, y) &&
                stretchIndex(x - ((long long)dx + t.originX), dw, (long long)sx + s.originX, sw, s.width,
                             u) &&
                stretchIndex(y - ((long long)dy + t.originY), dh, (long long)sy + s.originY, sh, s.height, v))
                rule(at(t, x, y), at(s, u, v), x, y);
        }
}

// Rotates the corners to find a bounding box, cuts that to the visible area, then maps each box
// pixel back to the source in steps of 1/8192 pixel. Coordinates stay origin-relative until the
// final conversion.
template <class Rule>
void rotate(ImageBitmap& t, const ImageBitmap& s, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
            int sh, int pivotX, int pivotY, double angle, Rule rule)
{
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return;
    const long long S = (long long)(std::sin(angle) * 8192), C = (long long)(std::cos(angle) * 8192);
    // The pivot is given in source pixels and scaled to the destination: pivotX = 10 of sw = 20 at
    // dw = 50 lies 25 from dx.
    const long long px = dx + (long long)dw * pivotX / sw, py = dy + (long long)dh * pivotY / sh;
    long long X[4], Y[4];
    const long long xs[2] = {dx - px, dx + dw - px}, ys[2] = {dy - py, dy + dh - py};
    for (int k = 0; k < 4; ++k) {
        X[k] = xs[k & 1] * C - ys[k >> 1] * S;
        Y[k] = xs[k & 1] * S + ys[k >> 1] * C;
    }
    long long minX = X[0], maxX = X[0], minY = Y[0], maxY = Y[0];
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, X[k]);
        maxX = std::max(maxX, X[k]);
        minY = std::min(minY, Y[k]);
        maxY = std::max(maxY, Y[k]);
    }
    long long left = px + floorDiv(minX, 8192), top = py + floorDiv(minY, 8192);
    // The size comes from the span, not from maxX: corners at -1.5 and 1.5 give left = px - 2 and
    // an exclusive right = px + 2.
    long long right = left + floorDiv(maxX - minX, 8192) + 1, bottom = top + floorDiv(maxY - minY, 8192) + 1;
    // The box cut to the visible part of the target, in origin-relative coordinates.
    long long cl = std::max<long long>(std::max(t.clipX, 0), 0) - t.originX;
    long long ct = std::max(t.clipY, 0) - t.originY;
    long long cr = std::min<long long>((long long)t.clipX + t.clipWidth, t.width) - t.originX;
    long long cb = std::min<long long>((long long)t.clipY + t.clipHeight, t.height) - t.originY;
    left = std::max(left, cl);
    top = std::max(top, ct);
    right = std::min(right, cr);
    bottom = std::min(bottom, cb);
    if (right <= left || bottom <= top)
        return;
    // The walk starts at the corner of the cut box, so the clip rectangle influences the rounding
    // below.
    const long long ex = left - px, ey = top - py;
    const long long u0 = (S * ey + C * ex) * sw / dw + ((long long)sx + pivotX) * 8192;
    const long long v0 = (C * ey - S * ex) * sh / dh + ((long long)sy + pivotY) * 8192;
    // Each step is truncated once and then multiplied, so the error grows with distance. Unrotated
    // with sw = 10, dw = 30, duc is 2730; three columns make 8190, still source column 0 where
    // exact arithmetic reaches 1. Mapping pixels individually would change the result.
    const long long duc = C * sw / dw, dvc = -S * sh / dh, dur = S * sw / dw, dvr = C * sh / dh;
    for (long long row = 0; row < bottom - top; ++row)
        for (long long col = 0; col < right - left; ++col) {
            long long u = u0 + col * duc + row * dur, v = v0 + col * dvc + row * dvr;
            // The box also holds pixels outside the turned rectangle; they are discarded here.
            if (u < (long long)sx * 8192 || u >= ((long long)sx + sw) * 8192 || v < (long long)sy * 8192 ||
                v >= ((long long)sy + sh) * 8192)
                continue;
            long long su = floorDiv(u, 8192) + s.originX, sv = floorDiv(v, 8192) + s.originY;
            if (!inImage(s, su, sv))
                continue;
            long long tx = left + col + t.originX, ty = top + row + t.originY;
            rule(at(t, tx, ty), at(s, su, sv), int(tx), int(ty));
        }
}

// Per-pixel rules.
inline void copy3(std::uint8_t* d, const std::uint8_t* s, int = 0, int = 0)
{
    // The unused ints let this serve as a Rule and be called with two pointers. A fourth target
    // byte stays untouched.
    std::memcpy(d, s, 3);
}
inline void blend3(std::uint8_t* d, const std::uint8_t* s, int a)
{
    for (int k = 0; k < 3; ++k)
        d[k] = mix(d[k], s[k], a);
}
// Alpha 0 leaves, 255 copies, else blends.
inline void alphaCopy(std::uint8_t* d, const std::uint8_t* s, int = 0, int = 0)
{
    // Opaque pixels need their own branch because mix at 255 can miss the source value by one.
    if (s[3] == 255)
        copy3(d, s);
    else if (s[3] != 0)
        blend3(d, s, s[3]);
}

inline void randomise(ImageBitmap& image, std::mt19937& random)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = at(image, x, y);
            for (int k = 0; k < image.bytesPerPixel; ++k)
                p[k] = std::uint8_t(random());
            // Alphas: a third transparent, a third opaque, a third in between.
            if (image.bytesPerPixel == 4) {
                // Uniform alphas would hit 0 and 255 about once in 256 pixels each, hardly testing
                // those branches.
                unsigned kind = random() % 3;
                p[3] = kind == 0 ? 0 : kind == 1 ? 255 : std::uint8_t(random());
            }
        }
}

// Both pictures must have the same size and format. Comparing by row leaves out padding between
// rows.
inline bool samePixels(const ImageBitmap& a, const ImageBitmap& b)
{
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width * a.bytesPerPixel)) != 0)
            return false;
    return true;
}

} // namespace model
