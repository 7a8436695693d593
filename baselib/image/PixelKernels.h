// The inner loops of the drawing operations: raw pointers, pitches and counts, already clipped by the
// receiver. One form per operation; its pixels are those of the packed 16-bit-lane arithmetic (a weight
// of 255 copies only where a kernel says so).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zolib2::kernels {

// The blend rule of every kernel: d + floor((s - d) * a / 256), a in 0..255.
inline std::uint8_t blend(int d, int s, int a)
{
    return std::uint8_t(d + (((s - d) * a) >> 8));
}
inline std::uint8_t addSaturated(int d, int s)
{
    return std::uint8_t(d + s > 255 ? 255 : d + s);
}

using Pitch = std::ptrdiff_t;

// Rows of `bytes` bytes.
void copyRows(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes,
              int rows);
// ARGB onto RGB by alpha: 0 leaves, 255 copies, else blends.
void argbOntoRgb(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h);
// ARGB onto RGB by weight (a * opacity) >> 8, a = 0 leaves.
void argbOntoRgbOpacity(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w,
                        int h, int opacity);
// One row of ARGB pixels onto RGB, each blended by weight a (opacity 255 or more) or (a * opacity) >> 8,
// without the copy and skip cases: the translucent runs of sprites.
void argbBlendRow(std::uint8_t* dst, const std::uint8_t* src, int count, int opacity);
// RGB onto RGB by weight opacity: a byte stream, `bytes` per row.
void rgbOntoRgbOpacity(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes,
                       int h, int opacity);
// B, G, R of 4-byte (or 3-byte) pixels into 3-byte (or 4-byte) ones; a 4-byte target keeps its alpha.
void bgrFrom4To3(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h);
void bgrFrom3To4(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h);
void bgrFrom4To4(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h);
// Straight-alpha over composite of ARGB onto ARGB.
void overComposite(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h);
// Saturating add, `bytes` per row; by opacity: d + ((s * opacity) >> 8), opacity 0..255.
void addRows(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes, int h);
void addRowsOpacity(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes,
                    int h, int opacity);
// Whether the pattern holds stored target position (x, y).
inline bool stippleBit(std::uint32_t pattern, int x, int y)
{
    return (pattern >> (31 - (8 * (y & 3) + (x & 7)))) & 1;
}
// Copies 3-byte pixels where the pattern has a bit; (x, y) is the stored position of dst.
void stippleRgb(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h,
                int x, int y, std::uint32_t pattern);
// Each byte through a 256-entry table.
void mapBytes(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h,
              const std::uint8_t* table);
// d = b + ((a - b) * level >> 8) per byte.
void mixRows(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* a, Pitch aPitch, const std::uint8_t* b,
             Pitch bPitch, int bytes, int h, int level);
// Like mixRows with a per-pixel weight from an 8-bit mask (3-byte pixels).
void mixRowsMasked(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* a, Pitch aPitch,
                   const std::uint8_t* b, Pitch bPitch, const std::uint8_t* mask, Pitch maskPitch, int w,
                   int h);
// Blends every byte toward the colour's bytes by weight alpha (3-byte pixels).
void fillBlendRgb(std::uint8_t* dst, Pitch dstPitch, int w, int h, std::uint32_t rgb, int alpha);
void fillRgb(std::uint8_t* dst, Pitch dstPitch, int w, int h, std::uint32_t rgb);
void fill32(std::uint8_t* dst, Pitch dstPitch, int w, int h, std::uint32_t value);

} // namespace zolib2::kernels
