/*
 * Draws a run-length encoded sprite with alpha onto a 24-bit picture. The factory checks the
 * encoded data before constructing, and the drawing methods then read it without checking again.
 * Each of them clips first and passes the surviving rectangle to the same run decoder, differing
 * only in the clipping used and the opacity given.
 */
#include "baselib/image/ImageCARGB.h"

#include "baselib/image/Clipping.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/RunLength.h"

namespace zolib2 {

ImageCARGB::ImageCARGB(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height,
                       int originX, int originY)
    : Image(std::move(buffer), data, width, height, originX, originY)
{
}

bool ImageCARGB::isValidLayout(const std::uint8_t* data, std::size_t size, int width, int height)
{
    return runs::validArgb(data, size, width, height);
}

std::unique_ptr<ImageCARGB> ImageCARGB::create(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data,
                                               std::size_t size, int width, int height, int originX,
                                               int originY)
{
    // On failure the buffer, already owned by this call, is freed with it.
    if (!isValidLayout(data, size, width, height))
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ImageCARGB>(
        new ImageCARGB(std::move(buffer), data, width, height, originX, originY));
}

void ImageCARGB::blitAllIntoRGB(ImageBRGB& target, int x, int y) const
{
    ClippedCopy c;
    // The target goes in as the address of its clipped corner, but the source as the whole block
    // plus sx and sy, since pixels in run-length data have no computable address.
    if (clipBlitAll(target, *this, x, y, c))
        runs::drawArgb(data, target.pixelAddress(c.dx, c.dy), target.pitch, c.sx, c.sy, c.w, c.h, 255);
}

void ImageCARGB::drawIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h) const
{
    ClippedCopy c;
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        runs::drawArgb(data, target.pixelAddress(c.dx, c.dy), target.pitch, c.sx, c.sy, c.w, c.h, 255);
}

void ImageCARGB::drawBlendIntoRGB(ImageBRGB& target, int dx, int dy, int sx, int sy, int w, int h,
                                  int opacity) const
{
    ClippedCopy c;
    if (clipCopy(target, *this, dx, dy, sx, sy, w, h, c))
        runs::drawArgb(data, target.pixelAddress(c.dx, c.dy), target.pitch, c.sx, c.sy, c.w, c.h, opacity);
}

} // namespace zolib2
