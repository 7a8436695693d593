/*
 * Gives the picture base class its constructor and a default body for every virtual operation. A
 * drawing call goes first to the target's override, which calls the matching receiver on the
 * source; if either side still has the default from here, the call ends silently with nothing
 * drawn. The few defaults that return something answer with a neutral value, except getAlpha,
 * which derives its result from the picture's bounds.
 */
#include "baselib/image/Image.h"

namespace zolib2 {

// Moving the unique_ptr does not move the block, so a data pointer taken from it beforehand stays
// valid; callers must take it before giving the block away. Nothing here checks that the block is
// large enough for width and height. The clip's left and top come from the zero initialisers in
// the class.
Image::Image(std::unique_ptr<std::uint8_t[]> buffer, std::uint8_t* data, int width, int height, int originX,
             int originY)
    : buffer(std::move(buffer)), data(data), width(width), height(height), originX(originX), originY(originY),
      clipWidth(width), clipHeight(height)
{
}

// Frees the block through buffer alone. For a picture over foreign memory buffer is null, and
// whoever owns the memory behind data must keep it alive longer than the picture.
Image::~Image() = default;

int Image::getFormat() const
{
    return -1;
}
std::unique_ptr<Image> Image::clone() const
{
    // Callers must be ready for null, since a class that does not override this cannot be copied
    // through the base.
    return nullptr;
}

// Every pair of formats without a receiver draws nothing: these are the empty defaults.
void Image::draw(const Image&, int, int, int, int, int, int) {}
// Target side: a class that leaves one of these alone ignores the call whatever receivers the
// source offers, because the source is never asked.
void Image::drawOpaque(const Image&, int, int, int, int, int, int) {}
void Image::drawBlend(const Image&, int, int, int, int, int, int, int) {}
void Image::drawAdd(const Image&, int, int, int, int, int, int) {}
void Image::drawAddBlend(const Image&, int, int, int, int, int, int, int) {}
void Image::blitAll(const Image&, int, int) {}
void Image::copy(const Image&, int, int, int, int, int, int) {}
// The scaled forms pass the target rectangle in full before the source rectangle. All eight values
// are plain ints, so a swapped pair compiles without complaint.
void Image::stretch(const Image&, int, int, int, int, int, int, int, int) {}
void Image::stretchBlend(const Image&, int, int, int, int, int, int, int, int, int) {}
// After the two rectangles come the pivot and the angle; in the blended form the opacity follows
// the angle.
void Image::drawRotated(const Image&, int, int, int, int, int, int, int, int, int, int, double) {}
void Image::drawRotatedBlend(const Image&, int, int, int, int, int, int, int, int, int, int, double, int) {}
void Image::stretchSmooth(const Image&, int, int, int, int, int, int, int, int) {}
void Image::stretchAddBlend(const Image&, int, int, int, int, int, int, int, int, int) {}
void Image::drawStippled(const Image&, int, int, int, int, int, int, std::uint32_t) {}
void Image::drawLevels(const Image&, int, int, int, int, int, int, int, int, int, int) {}

// Source side: the target arrives under its concrete type, so most operations need one receiver
// per target kind. They are const because the source is only read. An override must match the
// parameter list and the const exactly, or it merely hides the empty body, which then keeps
// running for calls through Image.
void Image::blitAllIntoARGB(ImageBARGB&, int, int) const {}
void Image::blitAllIntoRGB(ImageBRGB&, int, int) const {}
// The empty bodies only bind the target reference, so the forward declarations of the target
// classes are enough here.
void Image::drawIntoARGB(ImageBARGB&, int, int, int, int, int, int) const {}
void Image::drawIntoRGB(ImageBRGB&, int, int, int, int, int, int) const {}
void Image::drawOpaqueIntoARGB(ImageBARGB&, int, int, int, int, int, int) const {}
void Image::drawOpaqueIntoRGB(ImageBRGB&, int, int, int, int, int, int) const {}
void Image::copyIntoARGB(ImageBARGB&, int, int, int, int, int, int) const {}
void Image::copyIntoRGB(ImageBRGB&, int, int, int, int, int, int) const {}
void Image::drawBlendIntoARGB(ImageBARGB&, int, int, int, int, int, int, int) const {}
void Image::drawBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int) const {}
void Image::stretchIntoARGB(ImageBARGB&, int, int, int, int, int, int, int, int) const {}
void Image::stretchIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int) const {}
void Image::stretchBlendIntoARGB(ImageBARGB&, int, int, int, int, int, int, int, int, int) const {}
void Image::stretchBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int) const {}
void Image::drawRotatedIntoARGB(ImageBARGB&, int, int, int, int, int, int, int, int, int, int, double) const
{
}
void Image::drawRotatedIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int, int, double) const {}
void Image::drawRotatedBlendIntoARGB(ImageBARGB&, int, int, int, int, int, int, int, int, int, int, double,
                                     int) const
{
}
void Image::drawRotatedBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int, int, double,
                                    int) const
{
}
void Image::drawStippledIntoARGB(ImageBARGB&, int, int, int, int, int, int, std::uint32_t) const {}
void Image::drawStippledIntoRGB(ImageBRGB&, int, int, int, int, int, int, std::uint32_t) const {}
void Image::stretchSmoothIntoARGB(ImageBARGB&, int, int, int, int, int, int, int, int) const {}
void Image::stretchSmoothIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int) const {}
void Image::drawAddIntoARGB(ImageBARGB&, int, int, int, int, int, int) const {}
void Image::drawAddIntoRGB(ImageBRGB&, int, int, int, int, int, int) const {}
void Image::drawAddBlendIntoARGB(ImageBARGB&, int, int, int, int, int, int, int) const {}
void Image::drawAddBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int) const {}
void Image::stretchAddBlendIntoARGB(ImageBARGB&, int, int, int, int, int, int, int, int, int) const {}
void Image::stretchAddBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int) const {}
// The one receiver for an ImageBS target; drawLevels has no counterpart for the ARGB and RGB
// targets.
void Image::drawLevelsIntoBS(ImageBS&, int, int, int, int, int, int, int, int, int, int) const {}

// Cross-fades read two sources at once and have no receivers above, so an override has to deal
// with the kinds of its source pictures itself.
void Image::crossFade(const Image&, const Image&, int, int, int, int, int, int, int, int, int) {}
void Image::crossFadeStippled(const Image&, const Image&, int, int, int, int, int, int, int, int,
                              std::uint32_t)
{
}
void Image::crossFadeMasked(const Image&, const Image&, int, int, int, int, int, int, int, int, const Image&)
{
}

std::uint32_t Image::getPixel(int, int) const
{
    // The same value as black, so the result does not tell whether a pixel was read.
    return 0;
}
void Image::setPixel(int, int, std::uint32_t) {}
int Image::getAlpha(int x, int y) const
{
    // Opaque inside the picture and transparent outside, with the clip rectangle left out of it.
    // With originX 10 and width 32, x from -10 to 21 lies inside; -11 and 22 give 0. The
    // coordinates are widened before the origin is added.
    return containsStored(std::int64_t(x) + originX, std::int64_t(y) + originY) ? 255 : 0;
}
// The primitives stay empty because the base knows neither the bytes per pixel nor the row pitch
// behind data; only a concrete format can address a pixel.
void Image::fillRectBlend(int, int, int, int, std::uint32_t, int) {}
void Image::fillRect(int, int, int, int, std::uint32_t) {}
void Image::drawRect(int, int, int, int, std::uint32_t) {}
void Image::invertRect(int, int, int, int) {}
void Image::drawLine(int, int, int, int, std::uint32_t) {}
void Image::drawLineAdd(int, int, int, int, std::uint32_t) {}
void Image::drawCircle(int, int, int, std::uint32_t) {}
void Image::fillCircle(int, int, int, std::uint32_t) {}

} // namespace zolib2
