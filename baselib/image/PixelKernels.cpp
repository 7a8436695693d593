/*
 * Blends, copies, adds and fills rectangles of packed pixels row by row, stepping from one row to
 * the next by a pitch in bytes. With SSE2, the alpha, opacity and mix kernels take blocks of four
 * pixels or sixteen bytes and leave the remainder to a scalar loop that carries on from the same
 * x. Both paths must give identical bytes, so blend16 and blend() have to change together.
 * Three-byte pixels go through load4x24, blend4 and store4x24, whose fourth byte per lane is
 * scratch. The kernels share no state, and a width or height below one runs no iterations.
 */
#include "baselib/image/PixelKernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zolib2::kernels {

namespace {

inline std::uint32_t load24(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// Touches three bytes only. The weight comes from the caller, which has already combined alpha and
// opacity, so s may point at a 4-byte pixel.
inline void blendPixel(std::uint8_t* d, const std::uint8_t* s, int a)
{
    d[0] = blend(d[0], s[0], a);
    d[1] = blend(d[1], s[1], a);
    d[2] = blend(d[2], s[2], a);
}

#if defined(__SSE2__)
// Four 3-byte pixels as four 32-bit lanes (top byte 0), and back, in registers: a store through memory
// and scalar reloads stall on store forwarding.
inline __m128i load4x24(const std::uint8_t* p)
{
    // Eight bytes plus four: exactly the twelve bytes of the block are read. A 16-byte load could
    // run past the end of the last row.
    std::uint32_t r;
    std::memcpy(&r, p + 8, 4);
    const __m128i v =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_cvtsi32_si128(int(r)));
    // Each mask isolates one pixel, and the shift by k bytes opens the gaps for the top bytes:
    // pixel 1 sits in bytes 3..5 and moves up by one to 4..6.
    const __m128i low3 = _mm_set_epi32(0, 0, 0, 0xFFFFFF);
    // Lane k takes bytes 3k..3k+2.
    return _mm_or_si128(
        _mm_or_si128(_mm_and_si128(v, low3), _mm_slli_si128(_mm_and_si128(v, _mm_slli_si128(low3, 3)), 1)),
        _mm_or_si128(_mm_slli_si128(_mm_and_si128(v, _mm_slli_si128(low3, 6)), 2),
                     _mm_slli_si128(_mm_and_si128(v, _mm_slli_si128(low3, 9)), 3)));
}

// The reverse of load4x24. The masks drop the top byte of each lane, so callers may leave alpha or
// blend leftovers there.
inline void store4x24(std::uint8_t* p, __m128i v)
{
    const __m128i low3 = _mm_set_epi32(0, 0, 0, 0xFFFFFF);
    // Lane k's low three bytes go to bytes 3k..3k+2.
    const __m128i packed = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(v, low3), _mm_srli_si128(_mm_and_si128(v, _mm_slli_si128(low3, 4)), 1)),
        _mm_or_si128(_mm_srli_si128(_mm_and_si128(v, _mm_slli_si128(low3, 8)), 2),
                     _mm_srli_si128(_mm_and_si128(v, _mm_slli_si128(low3, 12)), 3)));
    // Again eight bytes plus four, because a 16-byte store would overwrite the four bytes that
    // follow the block.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
    const std::uint32_t r = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
    std::memcpy(p + 8, &r, 4);
}

// The packed blend step on 16-bit lanes: (s - d) * a keeps its low 16 bits, a logical shift by 8 and a
// wrapping add to d give d + floor((s - d) * a / 256) exactly, since the true result lies in 0..255.
inline __m128i blend16(__m128i d, __m128i s, __m128i a)
{
    // With d = 200, s = 100, a = 128 the product is -12800, kept as 52736; the logical shift gives
    // 206, which is the wanted -50 plus 256.
    __m128i t = _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, d), a), 8);
    // The mask removes that surplus 256: 200 + 206 = 406, and 406 & 0xFF = 150. Without it the
    // saturating pack in the callers would turn such lanes into 255.
    return _mm_and_si128(_mm_add_epi16(d, t), _mm_set1_epi16(0xFF));
}

// Per-pixel weights (in each pixel's four 16-bit lanes) of two 32-bit pixels widened to 16 bits.
inline __m128i spreadAlpha(__m128i px16)
{
    __m128i a = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
}

// Four ARGB pixels blended onto four 3-byte pixels by the per-pixel weights in `weight` (alpha lanes of
// a 4 x 32-bit vector, 0..255).
inline __m128i blend4(__m128i d, __m128i s, __m128i weight)
{
    const __m128i zero = _mm_setzero_si128();
    // Only the top byte of each 32-bit lane of weight is looked at, so an ARGB vector can serve as
    // its own weight.
    __m128i wl = spreadAlpha(_mm_unpacklo_epi8(weight, zero));
    __m128i wh = spreadAlpha(_mm_unpackhi_epi8(weight, zero));
    __m128i lo = blend16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), wl);
    __m128i hi = blend16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), wh);
    // The lanes are already within 0..255, so the pack narrows them without saturating. The top
    // byte of each result pixel is a blended alpha that store4x24 discards.
    return _mm_packus_epi16(lo, hi);
}
#endif

} // namespace

void copyRows(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes, int rows)
{
    // Must come first: with no rows or bytes, the block size and the end pointers below would be
    // computed from zero or negative counts.
    if (rows < 1 || bytes < 1)
        return;
    // Whole unpadded pictures are one block.
    if (dstPitch == bytes && srcPitch == bytes) {
        std::memmove(dst, src, std::size_t(bytes) * std::size_t(rows));
        return;
    }
    // A picture drawn onto itself may overlap; distinct pictures never do, and memcpy is the faster.
    const std::uint8_t* srcEnd = src + (rows - 1) * srcPitch + bytes;
    const std::uint8_t* dstEnd = dst + (rows - 1) * dstPitch + bytes;
    // The end pointers bound the two pictures only when rows run upwards in memory, so a pitch of
    // zero or less never counts as apart and goes row by row through memmove.
    const bool apart = dstPitch > 0 && srcPitch > 0 && (dstEnd <= src || srcEnd <= dst);
    if (!apart) {
        // Overlapping rows: copy in the order that reads each row before it is overwritten.
        if (dst > src) {
            dst += (rows - 1) * dstPitch;
            src += (rows - 1) * srcPitch;
            for (int y = 0; y < rows; ++y, dst -= dstPitch, src -= srcPitch)
                std::memmove(dst, src, std::size_t(bytes));
        } else {
            for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch)
                std::memmove(dst, src, std::size_t(bytes));
        }
        return;
    }
    for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch)
        std::memcpy(dst, src, std::size_t(bytes));
}

void argbOntoRgb(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        std::uint8_t* d = dst;
        const std::uint8_t* s = src;
        int x = 0;
#if defined(__SSE2__)
        // Blocks of four: wholly transparent blocks are skipped and wholly opaque ones copied, the
        // common case of sprites; mixed blocks blend with a copy where alpha is 255.
        const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
        // The pointers advance in the loop header, so each continue below still moves on to the
        // next block, and the scalar loop starts exactly where the last block ended.
        for (; x + 4 <= w; x += 4, d += 12, s += 16) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i av = _mm_and_si128(sv, alphaMask);
            // The comparison fills whole 32-bit lanes, so all sixteen mask bits are set only when
            // all four alphas are 255.
            int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(av, alphaMask));
            if (opaque == 0xFFFF) {
                std::uint8_t* o = d;
                for (int k = 0; k < 4; ++k, o += 3) {
                    o[0] = s[4 * k];
                    o[1] = s[4 * k + 1];
                    o[2] = s[4 * k + 2];
                }
                continue;
            }
            // For speed only: weight 0 would give back the target unchanged, but this avoids the
            // load, the blend and the store.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(av, _mm_setzero_si128())) == 0xFFFF)
                continue;
            __m128i dv = load4x24(d);
            __m128i r = blend4(dv, sv, sv);
            // Weight 255 does not reach the source: d = 0, s = 255 gives 65025 >> 8 = 254. Lanes
            // with alpha 255 therefore take the source bytes themselves, as the scalar loop does.
            __m128i keep = _mm_cmpeq_epi32(av, alphaMask);
            r = _mm_or_si128(_mm_and_si128(keep, sv), _mm_andnot_si128(keep, r));
            store4x24(d, r);
        }
#endif
        for (; x < w; ++x, d += 3, s += 4) {
            int a = s[3];
            if (a == 0)
                continue;
            if (a == 255) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            } else {
                blendPixel(d, s, a);
            }
        }
    }
}

// Has no copy case, even at opacity 255: alpha 255 then weighs (255 * 255) >> 8 = 254, so an
// opaque source pixel still lets a trace of the target through.
void argbOntoRgbOpacity(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w,
                        int h, int opacity)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        std::uint8_t* d = dst;
        const std::uint8_t* s = src;
        int x = 0;
#if defined(__SSE2__)
        const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
        const __m128i op = _mm_set1_epi16(short(opacity));
        for (; x + 4 <= w; x += 4, d += 12, s += 16) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i av = _mm_and_si128(sv, alphaMask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(av, _mm_setzero_si128())) == 0xFFFF)
                continue;
            // Weights (a * opacity) >> 8 in the alpha byte of each lane.
            __m128i a32 = _mm_srli_epi32(sv, 24);
            // For opacity 0..255 the product is at most 65025, which fits an unsigned 16-bit lane;
            // the shift must be logical because the top bit may be set.
            __m128i wgt = _mm_srli_epi16(_mm_mullo_epi16(a32, op), 8);
            // Moves the weight to the alpha byte, where blend4 looks for it.
            wgt = _mm_slli_epi32(wgt, 24);
            store4x24(d, blend4(load4x24(d), sv, wgt));
        }
#endif
        for (; x < w; ++x, d += 3, s += 4) {
            int a = s[3];
            if (a != 0)
                blendPixel(d, s, (a * opacity) >> 8);
        }
    }
}

// Alpha 0 leaves the target as it is through the arithmetic alone, while alpha 255 blends with
// weight 255 instead of copying. Callers that need exact opaque pixels must copy them separately.
void argbBlendRow(std::uint8_t* dst, const std::uint8_t* src, int count, int opacity)
{
    const bool plain = opacity >= 255;
    int x = 0;
#if defined(__SSE2__)
    const __m128i op = _mm_set1_epi16(short(opacity));
    for (; x + 4 <= count; x += 4, dst += 12, src += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        // At full opacity the pixels are their own weights, since blend4 reads nothing but their
        // alpha bytes.
        __m128i weight = sv;
        if (!plain) {
            // (a * opacity) >> 8 back in the alpha byte of each lane.
            weight = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi32(sv, 24), op), 8);
            weight = _mm_slli_epi32(weight, 24);
        }
        store4x24(dst, blend4(load4x24(dst), sv, weight));
    }
#endif
    for (; x < count; ++x, dst += 3, src += 4)
        blendPixel(dst, src, plain ? src[3] : (src[3] * opacity) >> 8);
}

void rgbOntoRgbOpacity(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes,
                       int h, int opacity)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i wv = _mm_set1_epi16(short(opacity));
        // Sixteen bytes end in the middle of a 3-byte pixel, which does no harm because every byte
        // has the same weight.
        for (; x + 16 <= bytes; x += 16) {
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            __m128i lo = blend16(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), wv);
            __m128i hi = blend16(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), wv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < bytes; ++x)
            dst[x] = blend(dst[x], src[x], opacity);
    }
}

namespace {

// Copies the three colour bytes of each pixel between layouts of 3 or 4
// bytes a pixel; a 4-byte target keeps its alpha byte.
template <int DstStep, int SrcStep>
void copyBgr(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h)
{
    // Going 3 to 4 bytes, the target's alpha is never written, so it must already hold what the
    // caller wants.
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch)
        for (int x = 0; x < w; ++x) {
            dst[DstStep * x] = src[SrcStep * x];
            dst[DstStep * x + 1] = src[SrcStep * x + 1];
            dst[DstStep * x + 2] = src[SrcStep * x + 2];
        }
}

} // namespace

void bgrFrom4To3(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h)
{
    copyBgr<3, 4>(dst, dstPitch, src, srcPitch, w, h);
}

void bgrFrom3To4(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h)
{
    copyBgr<4, 3>(dst, dstPitch, src, srcPitch, w, h);
}

void bgrFrom4To4(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h)
{
    copyBgr<4, 4>(dst, dstPitch, src, srcPitch, w, h);
}

void overComposite(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* d = dst + 4 * x;
            const std::uint8_t* s = src + 4 * x;
            int sa = s[3], da = d[3];
            // A fully transparent target has no colour worth mixing, and an opaque source hides
            // the target, so both take the source pixel whole, alpha included. This also keeps
            // total below from being zero.
            if (da == 0 || sa == 255) {
                std::memcpy(d, s, 4);
            } else if (sa == 0) {
            } else if (da == 255) {
                // Divides by 255 rather than shifting by 8, so the result differs from blend().
                // The numerator equals s * sa + d * (255 - sa) and is never negative. The target's
                // alpha stays 255.
                for (int c = 0; c < 3; ++c)
                    d[c] = std::uint8_t(((s[c] - d[c]) * sa + d[c] * 255) / 255);
            } else {
                // Straight alpha: the colours weighted by their coverage, over the combined coverage.
                int total = 65025 - (255 - da) * (255 - sa);
                for (int c = 0; c < 3; ++c)
                    d[c] = std::uint8_t((s[c] * sa * 255 + d[c] * da * (255 - sa)) / total);
                d[3] = std::uint8_t(total / 255);
            }
        }
}

void addRows(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes, int h)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch)
        for (int x = 0; x < bytes; ++x)
            dst[x] = addSaturated(dst[x], src[x]);
}

// Opacity 255 is not the same as addRows: any nonzero source byte adds one less than its value,
// for instance (255 * 255) >> 8 = 254.
void addRowsOpacity(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int bytes,
                    int h, int opacity)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch)
        for (int x = 0; x < bytes; ++x)
            dst[x] = addSaturated(dst[x], (src[x] * opacity) >> 8);
}

void stippleRgb(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h,
                int x, int y, std::uint32_t pattern)
{
    // The pattern is a tile of 8 columns by 4 rows anchored to the target position, not to the
    // rectangle, so neighbouring pieces drawn separately line up. Position (9, 5) tests bit 31 -
    // (8 * 1 + 1) = 22.
    for (int j = 0; j < h; ++j, dst += dstPitch, src += srcPitch)
        for (int i = 0; i < w; ++i)
            if (stippleBit(pattern, x + i, y + j))
                std::memcpy(dst + 3 * i, src + 3 * i, 3);
}

void mapBytes(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* src, Pitch srcPitch, int w, int h,
              const std::uint8_t* table)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch)
        for (int x = 0; x < w; ++x)
            dst[x] = table[src[x]];
}

void mixRows(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* a, Pitch aPitch, const std::uint8_t* b,
             Pitch bPitch, int bytes, int h, int level)
{
    // Level 0 gives b exactly, but level 255 falls just short of a: with a = 200 and b = 100 the
    // result is 100 + (25500 >> 8) = 199.
    for (int y = 0; y < h; ++y, dst += dstPitch, a += aPitch, b += bPitch) {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i wv = _mm_set1_epi16(short(level));
        for (; x + 16 <= bytes; x += 16) {
            __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            __m128i lo = blend16(_mm_unpacklo_epi8(bv, zero), _mm_unpacklo_epi8(av, zero), wv);
            __m128i hi = blend16(_mm_unpackhi_epi8(bv, zero), _mm_unpackhi_epi8(av, zero), wv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < bytes; ++x)
            dst[x] = blend(b[x], a[x], level);
    }
}

void mixRowsMasked(std::uint8_t* dst, Pitch dstPitch, const std::uint8_t* a, Pitch aPitch,
                   const std::uint8_t* b, Pitch bPitch, const std::uint8_t* mask, Pitch maskPitch, int w,
                   int h)
{
    for (int y = 0; y < h; ++y, dst += dstPitch, a += aPitch, b += bPitch, mask += maskPitch)
        for (int x = 0; x < w; ++x) {
            // One mask byte weighs all three bytes of its pixel, so the mask advances by x while
            // the pictures advance by 3 * x.
            int m = mask[x];
            dst[3 * x] = blend(b[3 * x], a[3 * x], m);
            dst[3 * x + 1] = blend(b[3 * x + 1], a[3 * x + 1], m);
            dst[3 * x + 2] = blend(b[3 * x + 2], a[3 * x + 2], m);
        }
}

void fillBlendRgb(std::uint8_t* dst, Pitch dstPitch, int w, int h, std::uint32_t rgb, int alpha)
{
    // The low byte of rgb goes to the first byte of the pixel, as in fillRgb: 0x112233 is stored
    // as 33, 22, 11.
    const int c[3] = {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
    for (int y = 0; y < h; ++y, dst += dstPitch)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                dst[3 * x + k] = blend(dst[3 * x + k], c[k], alpha);
}

void fillRgb(std::uint8_t* dst, Pitch dstPitch, int w, int h, std::uint32_t rgb)
{
    const std::uint8_t c[3] = {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)};
    for (int y = 0; y < h; ++y, dst += dstPitch)
        for (int x = 0; x < w; ++x)
            std::memcpy(dst + 3 * x, c, 3);
}

// Writes value in the machine's own byte order; memcpy lets dst and its pitch be unaligned.
void fill32(std::uint8_t* dst, Pitch dstPitch, int w, int h, std::uint32_t value)
{
    for (int y = 0; y < h; ++y, dst += dstPitch)
        for (int x = 0; x < w; ++x)
            std::memcpy(dst + 4 * x, &value, 4);
}

} // namespace zolib2::kernels
