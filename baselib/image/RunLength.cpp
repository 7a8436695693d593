/*
 * Checks run-length sprites and draws clipped windows of them onto 3-byte pixels. The data opens
 * with a table of one 32-bit offset per row, counted from the start of the data, each leading to a
 * 16-bit run count and the runs themselves. The drawing functions test no bounds, so data must
 * first have passed the matching validRgb or validArgb with its real size and height. Drawing
 * walks each row from its first run, because a run's position follows only from those before it.
 */
#include "baselib/image/RunLength.h"

#include <cstring>

namespace zolib2::runs {

namespace {

// Walks one row's run list; false when it leaves the block or the row exceeds the width.
template <bool Argb> bool validRow(const std::uint8_t* data, std::size_t size, std::size_t offset, int width)
{
    // The order matters: the subtraction cannot wrap once offset <= size is known. From here on p
    // never exceeds size, so every later size - p is sound too.
    if (offset > size || size - offset < 2)
        return false;
    std::size_t p = offset;
    unsigned n = readU16(data + p);
    p += 2;
    std::int64_t x = 0;
    for (unsigned k = 0; k < n; ++k) {
        if (Argb) {
            if (size - p < 2)
                return false;
            unsigned code = readU16(data + p);
            p += 2;
            std::size_t count = code & CodeCount;
            x += std::int64_t(count);
            if (code & CodeData) {
                // A code of 0xC005 is followed by 5 * 4 = 20 bytes and 0x8005 by 5 * 3 = 15, while
                // 0x0005 only skips five columns.
                std::size_t bytes = count * ((code & CodeBlended) ? 4 : 3);
                if (size - p < bytes)
                    return false;
                p += bytes;
            }
        } else {
            if (size - p < 4)
                return false;
            std::size_t skip = readU16(data + p), count = readU16(data + p + 2);
            p += 4;
            x += std::int64_t(skip + count);
            if (size - p < count * 3)
                return false;
            p += count * 3;
        }
        // Tested after each run, so the drawing code's int columns stay small. A row may end short
        // of the width.
        if (x > width)
            return false;
    }
    return true;
}

template <bool Argb> bool validLayout(const std::uint8_t* data, std::size_t size, int width, int height)
{
    if (width < 0 || height < 0)
        return false;
    if (height == 0)
        return true;
    // Dividing size avoids an overflow in 4 * height. Zero rows were accepted above, even with
    // null data.
    if (!data || size / 4 < std::size_t(height))
        return false;
    for (int r = 0; r < height; ++r)
        if (!validRow<Argb>(data, size, readU32(data + 4 * std::size_t(r)), width))
            return false;
    return true;
}

} // namespace

bool validRgb(const std::uint8_t* data, std::size_t size, int width, int height)
{
    return validLayout<false>(data, size, width, height);
}

bool validArgb(const std::uint8_t* data, std::size_t size, int width, int height)
{
    return validLayout<true>(data, size, width, height);
}

void drawRgb(const std::uint8_t* data, std::uint8_t* dst, kernels::Pitch dstPitch, int sx, int sy, int w,
             int h)
{
    const int end = sx + w;
    for (int j = 0; j < h; ++j, dst += dstPitch) {
        const std::uint8_t* p = data + readU32(data + 4 * std::size_t(sy + j));
        unsigned n = readU16(p);
        p += 2;
        int x = 0;
        // Runs go from left to right, so once x reaches end nothing further in the row can be
        // visible.
        for (unsigned k = 0; k < n && x < end; ++k) {
            x += int(readU16(p));
            int count = int(readU16(p + 2));
            p += 4;
            // The part of the run inside columns sx .. end - 1.
            int lo = x > sx ? x : sx, hi = x + count < end ? x + count : end;
            // With sx = 10 and w = 5, a run of 4 at column 8 gives lo = 10 and hi = 12: two
            // pixels, read from the run's third one. A run outside the window gives hi <= lo.
            if (hi > lo)
                std::memcpy(dst + 3 * (lo - sx), p + 3 * (lo - x), std::size_t(hi - lo) * 3);
            x += count;
            p += 3 * count;
        }
    }
}

void drawArgb(const std::uint8_t* data, std::uint8_t* dst, kernels::Pitch dstPitch, int sx, int sy, int w,
              int h, int opacity)
{
    const int end = sx + w;
    const bool plain = opacity >= 255;
    for (int j = 0; j < h; ++j, dst += dstPitch) {
        const std::uint8_t* p = data + readU32(data + 4 * std::size_t(sy + j));
        unsigned n = readU16(p);
        p += 2;
        int x = 0;
        for (unsigned k = 0; k < n && x < end; ++k) {
            unsigned code = readU16(p);
            p += 2;
            int count = int(code & CodeCount);
            if (!(code & CodeData)) {
                x += count;
                continue;
            }
            const int step = (code & CodeBlended) ? 4 : 3;
            // Kept because x and p move past the run before the visibility test, so that the
            // continue below leaves both ready for the next code.
            const int start = x;
            const int lo = x > sx ? x : sx, hi = x + count < end ? x + count : end;
            x += count;
            const std::uint8_t* run = p;
            p += step * count;
            // A run wholly left of sx: its pixels are not addressed at all.
            if (hi <= lo)
                continue;
            std::uint8_t* d = dst + 3 * (lo - sx);
            const std::uint8_t* s = run + step * (lo - start);
            if (step == 4)
                // Translucent pixels: never 0 or 255, so no copy case.
                kernels::argbBlendRow(d, s, hi - lo, opacity);
            else if (plain)
                std::memcpy(d, s, std::size_t(hi - lo) * 3);
            else
                kernels::rgbOntoRgbOpacity(d, 0, s, 0, (hi - lo) * 3, 1, opacity);
        }
    }
}

} // namespace zolib2::runs
