// Reading, checking and drawing the run-length sprite layouts of ImageCRGB and ImageCARGB.
#pragma once

#include "baselib/image/PixelKernels.h"

#include <cstddef>
#include <cstdint>

namespace zolib2::runs {

inline unsigned readU16(const std::uint8_t* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}
inline std::uint32_t readU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

constexpr unsigned CodeData = 0x8000;    // pixels follow
constexpr unsigned CodeBlended = 0x4000; // with an alpha byte each
constexpr unsigned CodeCount = 0x3FFF;

// Whether the row table and every run list lie inside `size` bytes and no row is wider than `width`.
bool validRgb(const std::uint8_t* data, std::size_t size, int width, int height);
bool validArgb(const std::uint8_t* data, std::size_t size, int width, int height);

// Stored source columns sx .. sx + w - 1 of rows sy .. sy + h - 1 onto `dst` (the first target pixel).
void drawRgb(const std::uint8_t* data, std::uint8_t* dst, kernels::Pitch dstPitch, int sx, int sy, int w,
             int h);
// opacity 255 draws plainly (translucent pixels by their alpha, opaque ones copied); below, translucent
// pixels weigh (a * opacity) >> 8 and opaque ones opacity.
void drawArgb(const std::uint8_t* data, std::uint8_t* dst, kernels::Pitch dstPitch, int sx, int sy, int w,
              int h, int opacity);

} // namespace zolib2::runs
