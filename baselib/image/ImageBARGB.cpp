/*
 * Lets a picture of 4-byte pixels act both as the target and as the source of drawing calls. A
 * target method such as draw passes itself to the source's matching IntoARGB receiver, so the
 * class of the source picks the pixel routine for that pair of formats. The receivers here, called
 * with this picture as the source, clip first and then give a kernel two start addresses, both
 * pitches and the clipped size. Callers' pixel coordinates are relative to the origin, while
 * pixelAddress takes stored coordinates, so the origin has to be added before memory is addressed.
 */
#include "baselib/image/ImageBARGB.h"

#include "baselib/image/Clipping.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/PixelKernels.h"


namespace zolib2 {

ImageBARGB::ImageBARGB(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height,
                       int originX, int originY, int pitch)
    : ImageBitmap(std::move(buffer), data, width, height, originX, originY, pitch, 4)
{
}

std::unique_ptr<ImageBARGB> ImageBARGB::create(int width, int height)
{
    return allocate<ImageBARGB>(width, height, 4, 1);
}

// The buffer is taken by value, so the caller has given it up even when the result is null.
std::unique_ptr<ImageBARGB> ImageBARGB::fromBlock(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                                  std::size_t size, int width, int height, int originX,
                                                  int originY, int pitch)
{
    return adopt<ImageBARGB>(std::move(buffer), data, size, width, height, originX, originY, pitch, 4);
}

std::unique_ptr<Image> ImageBARGB::clone() const
{
    return cloneOf(*this);
}

// Target operations: the straight ones only; the others stay the empty defaults.
void ImageBARGB::draw(const Image& src, int dx, int dy, int sx, int sy, int w, int h)
{
    src.drawIntoARGB(*this, dx, dy, sx, sy, w, h);
}

void ImageBARGB::drawOpaque(const Image& src, int dx, int dy, int sx, int sy, int w, int h)
{
    src.drawOpaqueIntoARGB(*this, dx, dy, sx, sy, w, h);
}

// An opacity of 255 or more takes the plain draw path, 1 to 254 goes to the blending receiver, and
// 0 or less draws nothing. So 300 acts like 255, and the blending receiver sees 1 to 254 from
// here.
void ImageBARGB::drawBlend(const Image& src, int dx, int dy, int sx, int sy, int w, int h, int opacity)
{
    if (opacity >= 255)
        src.drawIntoARGB(*this, dx, dy, sx, sy, w, h);
    else if (opacity >= 1)
        src.drawBlendIntoARGB(*this, dx, dy, sx, sy, w, h, opacity);
}

void ImageBARGB::blitAll(const Image& src, int x, int y)
{
    src.blitAllIntoARGB(*this, x, y);
}

void ImageBARGB::copy(const Image& src, int dx, int dy, int sx, int sy, int w, int h)
{
    src.copyIntoARGB(*this, dx, dy, sx, sy, w, h);
}

void ImageBARGB::stretch(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    src.stretchIntoARGB(*this, dx, dy, dw, dh, sx, sy, sw, sh);
}

// Opacity is split as in drawBlend: 255 and above is a plain stretch, 0 and below leaves the
// target as it is.
void ImageBARGB::stretchBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                              int sh, int opacity)
{
    if (opacity >= 255)
        src.stretchIntoARGB(*this, dx, dy, dw, dh, sx, sy, sw, sh);
    else if (opacity >= 1)
        src.stretchBlendIntoARGB(*this, dx, dy, dw, dh, sx, sy, sw, sh, opacity);
}

void ImageBARGB::drawRotated(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                             int pivotX, int pivotY, double angle)
{
    src.drawRotatedIntoARGB(*this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle);
}

void ImageBARGB::drawRotatedBlend(const Image& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw,
                                  int sh, int pivotX, int pivotY, double angle, int opacity)
{
    // Opacity is not sorted into ranges here as in drawBlend, so the receiver gets values below 1
    // or above 255 as they are.
    src.drawRotatedBlendIntoARGB(*this, dx, dy, dw, dh, sx, sy, sw, sh, pivotX, pivotY, angle, opacity);
}

// Receivers with a 32-bit source.
void ImageBARGB::blitAllIntoRGB(ImageBRGB& target, int x, int y) const
{
    ClippedCopy c;
    // c is used only when the clip call returns true. Its positions go straight to pixelAddress,
    // so they are stored coordinates with the origins already applied.
    if (clipBlitAll(target, *this, x, y, c))
        kernels::argbOntoRgb(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                             c.w, c.h);
}

void ImageBARGB::drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    // Same kernel as blitAllIntoRGB; the two differ in the clip call, which here takes a source
    // rectangle as well.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::argbOntoRgb(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                             c.w, c.h);
}

void ImageBARGB::drawIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    // The target pixels have an alpha of their own here, so this pair uses another kernel than
    // drawIntoRGB.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::overComposite(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                               c.w, c.h);
}

void ImageBARGB::drawOpaqueIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    // A 24-bit target has no alpha to treat specially, so an opaque draw is the same as a copy.
    copyIntoRGB(target, dx, dy, sx, sy, w, h);
}

void ImageBARGB::copyIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    // The width is passed in pixels because the pixel sizes differ: 10 pixels are 40 bytes in the
    // source and 30 in the target.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::bgrFrom4To3(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                             c.w, c.h);
}

void ImageBARGB::drawOpaqueIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::bgrFrom4To4(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                             c.w, c.h);
}

void ImageBARGB::copyIntoARGB(ImageBARGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    // copyRows counts its row length in bytes, hence c.w * 4: 10 pixels make 40 bytes, and alpha
    // is carried over with the colour.
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::copyRows(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy), pitch,
                          c.w * 4, c.h);
}

void ImageBARGB::drawBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                  int opacity) const
{
    ClippedCopy c;
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        kernels::argbOntoRgbOpacity(target.pixelAddress(c.dx, c.dy), target.pitch, pixelAddress(c.sx, c.sy),
                                    pitch, c.w, c.h, opacity);
}

// Returns 0x00RRGGBB without the alpha: bytes 0x10, 0x20, 0x30 give 0x302010. A point outside the
// stored picture gives 0, which a caller cannot tell from black.
std::uint32_t ImageBARGB::getPixel(int x, int y) const
{
    // The sum is made in 64 bits so that a large x plus the origin cannot overflow; narrowing to
    // int is left until the bounds test has passed.
    const std::int64_t u = std::int64_t(x) + originX, v = std::int64_t(y) + originY;
    if (!containsStored(u, v))
        return 0;
    const std::uint8_t* p = pixelAddress(int(u), int(v));
    return p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16);
}

void ImageBARGB::setPixel(int x, int y, std::uint32_t rgb)
{
    const std::int64_t u = std::int64_t(x) + originX, v = std::int64_t(y) + originY;
    // Writes are tested against the clip, while getPixel tests the stored area, so a pixel may be
    // readable and still refuse a write.
    if (!clipContainsStored(u, v))
        return;
    std::uint8_t* p = pixelAddress(int(u), int(v));
    p[0] = std::uint8_t(rgb);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb >> 16);
}

int ImageBARGB::getAlpha(int x, int y) const
{
    const std::int64_t u = std::int64_t(x) + originX, v = std::int64_t(y) + originY;
    // Alpha is the fourth byte; a point outside the picture counts as fully transparent.
    return containsStored(u, v) ? pixelAddress(int(u), int(v))[3] : 0;
}

void ImageBARGB::fillRect(int x, int y, int w, int h, std::uint32_t rgb)
{
    // The OR forces the top byte to 255 whatever the caller left there: 0x80102030 becomes
    // 0xFF102030.
    fill(x, y, w, h, rgb | 0xFF000000u);
}

void ImageBARGB::copyChannelFrom(const ImageBitmap& src, int dx, int dy, int sx, int sy, int w, int h,
                                 int channel)
{
    ClippedCopy c;
    // The channel is added to a byte address below, so it must be 0 to 3; a 4 would land on the
    // blue byte of the next pixel.
    if (src.bytesPerPixel != 1 || channel < 0 || channel > 3 ||
        !clipCopy(*this, src, dx, dy, sx, sy, w, h, c))
        return;
    for (int j = 0; j < c.h; ++j) {
        // Starting at the channel byte and stepping by 4 hits the same channel in every pixel of
        // the row: with channel 3, i = 2 writes byte 11, the alpha of the third pixel.
        std::uint8_t* d = pixelAddress(c.dx, c.dy + j) + channel;
        const std::uint8_t* s = src.pixelAddress(c.sx, c.sy + j);
        for (int i = 0; i < c.w; ++i)
            d[4 * i] = s[i];
    }
}

void ImageBARGB::fillColor(int x, int y, int w, int h, std::uint32_t rgb)
{
    ClippedRect r;
    if (!clipFill(*this, x, y, w, h, r))
        return;
    // Written out by hand because three of the four bytes change; d skips the alpha as it steps by
    // 4. The row address is taken anew for each j, so the pitch may exceed the row's width.
    for (int j = 0; j < r.h; ++j) {
        std::uint8_t* d = pixelAddress(r.x, r.y + j);
        for (int i = 0; i < r.w; ++i, d += 4) {
            d[0] = std::uint8_t(rgb);
            d[1] = std::uint8_t(rgb >> 8);
            d[2] = std::uint8_t(rgb >> 16);
        }
    }
}

void ImageBARGB::fill(int x, int y, int w, int h, std::uint32_t argb)
{
    ClippedRect r;
    // The alpha comes from the caller here, so an argb of 0 clears the area to transparent black.
    if (clipFill(*this, x, y, w, h, r))
        kernels::fill32(pixelAddress(r.x, r.y), pitch, r.w, r.h, argb);
}

} // namespace zolib2
