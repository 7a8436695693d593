// A layer that fills a rectangle with one colour at an opacity: curtains,
// fades to a colour, tints. Size, scale, pivot and colour are attributes
// like any other. Its kind is "ColorLayer" and its record "ClrL".
#pragma once

#include "baselib/anim/AnimationTargetElement.h"
#include "baselib/ui/InputableComponent.h"
#include "engine/stage/LayerAttributes.h"
#include "engine/stage/ManagedLayerType.h"

namespace qor {

class ColorLayer : public zolib2::InputableComponent,
                   public zolib2::AnimationTargetElement,
                   public ManagedLayer {
public:
    static constexpr int AttributeCount = 20;
    static constexpr const char* TypeName = "ColorLayer";

    // Black, 100 x 100 from its origin, ignoring the mouse.
    ColorLayer();

    int getValue(int attribute) override;
    void setValue(int attribute, int value) override;
    void commitValues() override;

    // Alpha 0 paints nothing; a channel or alpha outside 0..255 paints as 255.
    void paint(zolib2::Image& target) override;

    const char* typeName() const override { return TypeName; }
    zolib2::Component* getComponent() override { return this; }
    zolib2::AnimationTargetElement* getAnimationTarget() override { return this; }
    void save(zolib2::OutputStream& out) override;
    // The "ClrL" chunk; false for a wrong tag or version or a short read.
    bool restore(zolib2::InputStream& in);

private:
    // The size scaled about the pivot, the location staying the origin.
    zolib2::Rect scaledBounds() const;

    LayerPendingValues pending_{AttributeCount};
    int alpha_ = 255;
    int scaleX_ = 2048;
    int scaleY_ = 2048;
    int pivotX_ = 0;
    int pivotY_ = 0;
    int width_ = 100;
    int height_ = 100;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
};

class ColorLayerType : public ManagedLayerType {
public:
    std::unique_ptr<ManagedLayer> create() override;
    std::unique_ptr<ManagedLayer> restore(zolib2::InputStream& in) override;
    const char* typeName() const override { return ColorLayer::TypeName; }
};

} // namespace qor
