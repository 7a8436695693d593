/*
 * Builds pictures of one byte per pixel and fills, remaps and shrinks them. Both factories hand
 * over to the shared ones of the base class, which settle the pitch or check the layout before
 * anything is constructed. A level draw starts at the target but is carried out by the source,
 * whose virtual method knows its own pixel format. Fills and level draws are clipped and draw what
 * is left, whereas the shrinking calls draw either the full rectangle or nothing.
 */
#include "baselib/image/ImageBS.h"

#include "baselib/image/Clipping.h"
#include "baselib/image/PixelKernels.h"

#include <cstring>

namespace zolib2 {

ImageBS::ImageBS(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height,
                 int originX, int originY, int pitch)
    : ImageBitmap(std::move(buffer), data, width, height, originX, originY, pitch, 1)
{
}

std::unique_ptr<ImageBS> ImageBS::create(int width, int height)
{
    return allocate<ImageBS>(width, height, 1, 4);
}

// The buffer is taken over even when the result is null, and is then freed, so data must not be
// used after a failed call.
std::unique_ptr<ImageBS> ImageBS::fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                            std::size_t size, int width, int height, int originX, int originY,
                                            int pitch)
{
    return adopt<ImageBS>(std::move(buffer), data, size, width, height, originX, originY, pitch, 1);
}

void ImageBS::drawLevels(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int outLow,
                         int outHigh, int inLow, int inHigh)
{
    src.drawLevelsIntoBS(*this, dx, dy, sx, sy, w, h, outLow, outHigh, inLow, inHigh);
}

void ImageBS::drawLevelsIntoBS(ImageBS& target, int dx, int dy, int sx, int sy, int w, int h, int outLow,
                               int outHigh, int inLow, int inHigh) const
{
    ClippedCopy c;
    if (!clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        return;
    // Up to inLow the low output, from inHigh (or just past inLow when the range is empty) the high one,
    // a straight ramp between; entries are bytes.
    std::uint8_t table[256];
    // The ramp is worked out once per possible byte, so the division is not repeated for each
    // pixel. It is reached only when inLow < i < inHigh, which rules out a zero divisor. With
    // outputs 0 to 255 and inputs 64 to 192, i = 128 gives 64 * 255 / 128 = 127.
    for (int i = 0; i < 256; ++i) {
        std::int64_t value;
        if (i <= inLow)
            value = outLow;
        else if (i < inHigh)
            value = outLow + (std::int64_t(i) - inLow) * (std::int64_t(outHigh) - outLow) /
                                 (std::int64_t(inHigh) - inLow);
        else
            value = outHigh;
        // Outputs beyond a byte wrap and are not clamped: 256 is stored as 0 and -1 as 255.
        table[i] = std::uint8_t(value & 0xFF);
    }
    kernels::mapBytes(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch, c.w,
                      c.h, table);
}

void ImageBS::fillRect(int x, int y, int w, int h, std::uint8_t value)
{
    ClippedRect r;
    if (!clipFill(*this, x, y, w, h, r))
        return;
    for (int j = 0; j < r.h; ++j)
        std::memset(pixelAddress(r.x, r.y + j), value, std::size_t(r.w));
}

namespace {

bool boxInside(const ImageBitmap& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    return x >= 0 && y >= 0 && x + w <= image.width && y + h <= image.height;
}

template <int K>
void downsample(ImageBS& target, const ImageBitmap& src, int dx, int dy, int w, int h, int sx, int sy)
{
    // The loops below read one byte as one sample, so a source with wider pixels is turned away.
    if (w < 1 || h < 1 || src.bytesPerPixel != 1)
        return;
    const std::int64_t tx = std::int64_t(dx) + target.originX, ty = std::int64_t(dy) + target.originY;
    const std::int64_t ux = std::int64_t(sx) + src.originX, uy = std::int64_t(sy) + src.originY;
    // The source box is K times as large each way: with K = 4, a 16 x 8 target needs 64 x 32
    // source pixels. The products are taken in 64 bits so that a huge w cannot wrap and pass the
    // test.
    if (!boxInside(target, tx, ty, w, h) || !boxInside(src, ux, uy, std::int64_t(w) * K, std::int64_t(h) * K))
        return;
    for (int j = 0; j < h; ++j) {
        std::uint8_t* d = target.pixelAddress(int(tx), int(ty) + j);
        for (int i = 0; i < w; ++i) {
            int sum = 0;
            for (int r = 0; r < K; ++r) {
                const std::uint8_t* s = src.pixelAddress(int(ux) + K * i, int(uy) + K * j + r);
                for (int q = 0; q < K; ++q)
                    sum += s[q];
            }
            // Integer division rounds down: for K = 2, the bytes 1, 2, 2, 2 sum to 7 and give 1.
            d[i] = std::uint8_t(sum / (K * K));
        }
    }
}

} // namespace

void ImageBS::downsample2(const ImageBitmap& src, int dx, int dy, int w, int h, int sx, int sy)
{
    downsample<2>(*this, src, dx, dy, w, h, sx, sy);
}

void ImageBS::downsample4(const ImageBitmap& src, int dx, int dy, int w, int h, int sx, int sy)
{
    downsample<4>(*this, src, dx, dy, w, h, sx, sy);
}

} // namespace zolib2
