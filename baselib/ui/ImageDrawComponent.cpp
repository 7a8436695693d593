/*
 * Shows one image, scaled and rotated about a pivot, and derives the component's bounds, opaque
 * flag and hit test from it. The deferred setters only store a value and set its bit in
 * imagePendingMask_; commitPendingChanges() moves the marked values into place, recomputes what
 * depends on them and lets Component apply the new bounds. updateBounds() leaves drawRect_ and
 * radians_ for paint(), and containsPoint() runs the same mapping backwards. setImage() and
 * setAlpha() use the same commit, so a change made through them also applies whatever was deferred
 * before.
 */
#include "baselib/ui/ImageDrawComponent.h"

#include "baselib/image/Image.h"

#include <algorithm>
#include <cmath>

namespace zolib2 {

void drawAt(Image& target, const Image& source, int x, int y)
{
    // Source coordinates count from the hotspot, so the top left pixel is (-originX, -originY).
    // With originX 10 and x 100 the left edge lands at 90.
    target.draw(source, x - source.originX, y - source.originY, -source.originX, -source.originY,
                source.width, source.height);
}

void drawBlendAt(Image& target, const Image& source, int x, int y, int opacity)
{
    target.drawBlend(source, x - source.originX, y - source.originY, -source.originX, -source.originY,
                     source.width, source.height, opacity);
}

ImageDrawComponent::~ImageDrawComponent()
{
    pendingImage_.reset();
    image_.reset();
}

void ImageDrawComponent::setImage(std::shared_ptr<Image> image)
{
    image_ = std::move(image);
    updateOpaque();
    updateBounds();
    // updateBounds() only defers the bounds, so they take effect in this commit. A new image with
    // the same bounds may invalidate nothing there and needs the repaint.
    if (!commitPendingChanges())
        repaint();
}

void ImageDrawComponent::setAlpha(std::int32_t alpha)
{
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    updateOpaque();
    if (!commitPendingChanges())
        repaint();
}

void ImageDrawComponent::setImageLater(std::shared_ptr<Image> image)
{
    pendingImage_ = std::move(image);
    // The bit, not the pointer, marks the image as pending, so a null image can be deferred too.
    imagePendingMask_ |= 1;
}

void ImageDrawComponent::setAlphaLater(std::int32_t alpha)
{
    pendingAlpha_ = alpha;
    imagePendingMask_ |= 2;
}

void ImageDrawComponent::setScaleXLater(std::int32_t scale)
{
    pendingScaleX_ = scale;
    imagePendingMask_ |= 4;
}

void ImageDrawComponent::setScaleYLater(std::int32_t scale)
{
    pendingScaleY_ = scale;
    imagePendingMask_ |= 8;
}

void ImageDrawComponent::setPivotXLater(std::int32_t pivot)
{
    pendingPivotX_ = pivot;
    imagePendingMask_ |= 16;
}

void ImageDrawComponent::setPivotYLater(std::int32_t pivot)
{
    pendingPivotY_ = pivot;
    imagePendingMask_ |= 32;
}

void ImageDrawComponent::setAngleLater(std::int32_t angle)
{
    // The remainder keeps the sign of the angle: -450 stays -450 and becomes 3150, while 3600
    // becomes 0 and so equals no rotation.
    std::int32_t r = angle % 3600;
    pendingAngle_ = r < 0 ? r + 3600 : r;
    imagePendingMask_ |= 64;
}

void ImageDrawComponent::updateOpaque()
{
    // Only a picture without alpha, drawn plainly, covers its bounds.
    int format = image_ ? image_->getFormat() : -1;
    // Must be refreshed whenever image, alpha or angle changes, because changes hidden under an
    // opaque component are skipped. A rotated picture leaves the corners of its bounds unpainted,
    // so it never counts as opaque.
    opaque_ = alpha_ >= 255 && angle_ == 0 && image_ && (format == 8 || format == 0);
}

void ImageDrawComponent::updateBounds()
{
    radians_ = angle_ * RadiansPerAngleUnit;
    if (!image_) {
        setBoundsLater(0, 0, 0, 0);
        return;
    }
    const std::int64_t w = image_->width, h = image_->height;
    const std::int64_t ox = image_->originX, oy = image_->originY;
    // Scales the distance from the pivot, so the pivot itself stays put. With originX 10, pivotX
    // 30 and scale 4096 (2.0) the left edge is 30 - 40 * 2 = -50; the image column at the pivot,
    // 40 from the left, lands at -50 + 80 = 30. At scale 2048 the pivot cancels out and the edge
    // is -originX.
    drawRect_.x = clampCoordinate(pivotX_ - ((ox + pivotX_) * scaleX_) / ScaleOne);
    drawRect_.y = clampCoordinate(pivotY_ - ((oy + pivotY_) * scaleY_) / ScaleOne);
    drawRect_.width = clampCoordinate((w * scaleX_) / ScaleOne);
    drawRect_.height = clampCoordinate((h * scaleY_) / ScaleOne);
    if (angle_ == 0) {
        setBoundsRectLater(drawRect_);
        return;
    }
    // The rotated corners in 13-bit fixed point, relative to the pivot.
    const auto s = static_cast<std::int64_t>(std::sin(radians_) * 8192);
    const auto c = static_cast<std::int64_t>(std::cos(radians_) * 8192);
    const std::int64_t left = drawRect_.x, top = drawRect_.y;
    const std::int64_t xs[2] = {left - pivotX_, left + drawRect_.width - pivotX_};
    const std::int64_t ys[2] = {top - pivotY_, top + drawRect_.height - pivotY_};
    std::int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (std::int64_t x : xs)
        for (std::int64_t y : ys) {
            std::int64_t rx = x * c - y * s, ry = x * s + y * c;
            minX = std::min(minX, rx);
            maxX = std::max(maxX, rx);
            minY = std::min(minY, ry);
            maxY = std::max(maxY, ry);
        }
    // From the rounded-down left edge to the rounded-down right edge, both
    // included: never narrower than the box the rotated drawing fills.
    const std::int64_t boundsLeft = (minX >> 13) + pivotX_, boundsTop = (minY >> 13) + pivotY_;
    // A 40 by 20 image with origin and pivot 0, turned by 900 (90 degrees), has corners from -20
    // to 0 across and 0 to 40 down, which gives bounds (-20, 0, 21, 41).
    setBoundsLater(clampCoordinate(boundsLeft), clampCoordinate(boundsTop),
                   clampCoordinate((maxX >> 13) - (minX >> 13) + 1),
                   clampCoordinate((maxY >> 13) - (minY >> 13) + 1));
}

bool ImageDrawComponent::commitPendingChanges()
{
    if (imagePendingMask_ == 0)
        return Component::commitPendingChanges();
    const std::int32_t mask = imagePendingMask_;
    bool geometry = false, appearance = false;
    if (mask & 1) {
        if (pendingImage_ != image_) {
            image_ = pendingImage_;
            geometry = appearance = true;
        }
        // Drops the second reference, so that a later image change can release this image.
        pendingImage_.reset();
    }
    if ((mask & 2) && pendingAlpha_ != alpha_) {
        alpha_ = pendingAlpha_;
        appearance = true;
    }
    // Deferring a value equal to the current one leaves geometry false, so the bounds are not
    // computed again.
    auto apply = [&geometry](bool set, std::int32_t pending, std::int32_t& value) {
        if (set && pending != value) {
            value = pending;
            geometry = true;
        }
    };
    apply(mask & 4, pendingScaleX_, scaleX_);
    apply(mask & 8, pendingScaleY_, scaleY_);
    apply(mask & 16, pendingPivotX_, pivotX_);
    apply(mask & 32, pendingPivotY_, pivotY_);
    // The opaque flag depends on image, alpha and angle, so it is updated only after all three are
    // in place.
    if ((mask & 64) && pendingAngle_ != angle_) {
        angle_ = pendingAngle_;
        geometry = true;
        updateOpaque();
    } else if (appearance) {
        updateOpaque();
    }
    // Runs once, after every value is stored, and before the base commit, which applies the bounds
    // deferred here together with any deferred location or visibility.
    if (geometry)
        updateBounds();
    bool result = Component::commitPendingChanges();
    // A change of alpha alone moves no bounds, so the base commit may have invalidated nothing.
    if (!result && appearance) {
        repaint();
        result = true;
    }
    imagePendingMask_ = 0;
    return result;
}

void ImageDrawComponent::paint(Image& target)
{
    if (!image_)
        return;
    const Image& image = *image_;
    const int ox = image.originX, oy = image.originY;
    // Unscaled and unrotated, the pivot has no effect and the hotspot is drawn at the component's
    // origin.
    if (angle_ == 0 && scaleX_ == ScaleOne && scaleY_ == ScaleOne)
        drawBlendAt(target, image, 0, 0, alpha_);
    else if (angle_ == 0)
        target.stretchBlend(image, bounds_.x, bounds_.y, bounds_.width, bounds_.height, -ox, -oy, image.width,
                            image.height, alpha_);
    else
        target.drawRotatedBlend(image, drawRect_.x, drawRect_.y, drawRect_.width, drawRect_.height, -ox, -oy,
                                image.width, image.height, pivotX_ + ox, pivotY_ + oy, radians_, alpha_);
}

bool ImageDrawComponent::containsPoint(std::int32_t x, std::int32_t y)
{
    // The point is not checked against the bounds here; without a threshold or an image every
    // point passes.
    if (hitAlphaThreshold_ == 0 || !image_)
        return true;
    // Nothing of the image shows at scale 0, and the divisions below need a nonzero scale.
    if (scaleX_ == 0 || scaleY_ == 0)
        return false;
    // Pivots and scales come from scenarios: compute wide, and let a point
    // mapped beyond any image miss instead of overflowing.
    const std::int64_t dx = std::int64_t{x} - pivotX_, dy = std::int64_t{y} - pivotY_;
    double ix, iy;
    if (angle_ != 0) {
        const double s = std::sin(radians_), c = std::cos(radians_);
        // Undoes paint's steps in reverse: rotate back about the pivot, divide by the scale, then
        // add the pivot again. With no angle, scale 4096 and pivotX 30, x = 50 maps to 20 / 2 + 30
        // = 40.
        ix = std::trunc((dy * s + dx * c) * ScaleOne / scaleX_ + pivotX_);
        iy = std::trunc((dy * c - dx * s) * ScaleOne / scaleY_ + pivotY_);
    } else {
        ix = scaleX_ != ScaleOne ? static_cast<double>((dx * ScaleOne) / scaleX_ + pivotX_) : x;
        iy = scaleY_ != ScaleOne ? static_cast<double>((dy * ScaleOne) / scaleY_ + pivotY_) : y;
    }
    constexpr double limit = 1 << 30;
    // Keeps the casts to int below within range; a point beyond the limit counts as alpha 0.
    if (!(std::abs(ix) < limit && std::abs(iy) < limit))
        return 0 >= hitAlphaThreshold_;
    return image_->getAlpha(static_cast<int>(ix), static_cast<int>(iy)) >= hitAlphaThreshold_;
}

} // namespace zolib2
