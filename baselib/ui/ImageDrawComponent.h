// A component that shows one shared image with an opacity, scaled and
// rotated about a pivot. Every property can be set at once or deferred and
// committed with the others in one step (animations).
#pragma once

#include "baselib/ui/InputableComponent.h"

#include <memory>

namespace zolib2 {

class Image;

// Draws the whole source so that its hotspot lands at (x, y) of the target.
void drawAt(Image& target, const Image& source, int x, int y);
// The same with an opacity: 255 or more draws plainly, below 1 nothing.
void drawBlendAt(Image& target, const Image& source, int x, int y, int opacity);

class ImageDrawComponent : public InputableComponent {
public:
    // Scale factors: 2048 = 1.0; angles in tenths of a degree.
    static constexpr std::int32_t ScaleOne = 2048;
    static constexpr double RadiansPerAngleUnit = 0.0017453292519943279; // pi / 1800

    ImageDrawComponent() = default;
    ~ImageDrawComponent() override;

    // Immediate: each invalidates what it changed (setting the same image
    // again still repaints).
    void setImage(std::shared_ptr<Image> image);
    void setAlpha(std::int32_t alpha);
    // 0: hit by the bounds only; otherwise only where the image's alpha is
    // at least this value.
    void setHitAlphaThreshold(std::int32_t threshold) { hitAlphaThreshold_ = threshold; }

    void setImageLater(std::shared_ptr<Image> image);
    void setAlphaLater(std::int32_t alpha);
    void setScaleXLater(std::int32_t scale);
    void setScaleYLater(std::int32_t scale);
    void setPivotXLater(std::int32_t pivot);
    void setPivotYLater(std::int32_t pivot);
    // Stored as 0..3599.
    void setAngleLater(std::int32_t angle);

    bool commitPendingChanges() override;
    void paint(Image& target) override;
    bool containsPoint(std::int32_t x, std::int32_t y) override;

    const std::shared_ptr<Image>& getImage() const { return image_; }
    std::int32_t getAlpha() const { return alpha_; }
    std::int32_t getScaleX() const { return scaleX_; }
    std::int32_t getScaleY() const { return scaleY_; }
    std::int32_t getPivotX() const { return pivotX_; }
    std::int32_t getPivotY() const { return pivotY_; }
    std::int32_t getAngle() const { return angle_; }
    std::int32_t getHitAlphaThreshold() const { return hitAlphaThreshold_; }
    const Rect& getDrawRect() const { return drawRect_; }

private:
    void updateOpaque();
    void updateBounds();

    std::shared_ptr<Image> image_;
    std::int32_t alpha_ = 255;
    std::int32_t scaleX_ = ScaleOne;
    std::int32_t scaleY_ = ScaleOne;
    std::int32_t pivotX_ = 0;
    std::int32_t pivotY_ = 0;
    std::int32_t angle_ = 0;
    std::shared_ptr<Image> pendingImage_;
    std::int32_t pendingAlpha_ = 0;
    std::int32_t pendingScaleX_ = 0;
    std::int32_t pendingScaleY_ = 0;
    std::int32_t pendingPivotX_ = 0;
    std::int32_t pendingPivotY_ = 0;
    std::int32_t pendingAngle_ = 0;
    std::int32_t imagePendingMask_ =
        0; // 1 image, 2 alpha, 4 scaleX, 8 scaleY, 16 pivotX, 32 pivotY, 64 angle
    std::int32_t hitAlphaThreshold_ = 0;
    Rect drawRect_;
    double radians_ = 0;
};

} // namespace zolib2
