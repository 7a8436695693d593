// Temporary: operations still to come.
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"

namespace zolib2 {
// Gives stretching, rotating, fading and shape-drawing members of the two image classes empty
// bodies, so a call returns at once and changes neither the image nor the target. Arguments are
// ignored whatever their values, which is why the parameters have no names. A program may hold
// just one definition of a non-inline member, so a body here and a working one elsewhere cannot be
// linked together.
void ImageBRGB::stretchIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int) const {}
void ImageBRGB::stretchBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int) const {}
void ImageBRGB::drawRotatedIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int, int, double) const
{
}
void ImageBRGB::drawRotatedBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int, int, double,
                                        int) const
{
}
void ImageBRGB::stretchSmoothIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int) const {}
void ImageBRGB::stretchAddBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int) const {}
void ImageBARGB::stretchIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int) const {}
void ImageBARGB::stretchBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int) const {}
void ImageBARGB::drawRotatedIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int, int,
                                    double) const
{
}
void ImageBARGB::drawRotatedBlendIntoRGB(ImageBRGB&, int, int, int, int, int, int, int, int, int, int, double,
                                         int) const
{
}
// The fades are non-const and take their images by const reference, while the stretches and
// rotations above are const and take a writable target.
void ImageBRGB::crossFade(const Image&, const Image&, int, int, int, int, int, int, int, int, int) {}
void ImageBRGB::crossFadeStippled(const Image&, const Image&, int, int, int, int, int, int, int, int,
                                  std::uint32_t)
{
}
void ImageBRGB::crossFadeMasked(const Image&, const Image&, int, int, int, int, int, int, int, int,
                                const Image&)
{
}
// These return void like the rest, so a caller gets no sign that the pixels are unchanged.
void ImageBRGB::fillRectBlend(int, int, int, int, std::uint32_t, int) {}
void ImageBRGB::fillRect(int, int, int, int, std::uint32_t) {}
void ImageBRGB::drawRect(int, int, int, int, std::uint32_t) {}
void ImageBRGB::invertRect(int, int, int, int) {}
void ImageBRGB::drawLine(int, int, int, int, std::uint32_t) {}
void ImageBRGB::drawLineAdd(int, int, int, int, std::uint32_t) {}
void ImageBRGB::drawCircle(int, int, int, std::uint32_t) {}
void ImageBRGB::fillCircle(int, int, int, std::uint32_t) {}
} // namespace zolib2
