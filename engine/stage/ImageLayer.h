// A layer that shows one picture of the scenario's resource table, with an
// opacity, scaled and turned about a pivot, hit by its bounds or by the
// picture's alpha. Its kind is "ImageLayer" and its record "ImgL".
#pragma once

#include "baselib/anim/AnimationTargetElement.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "engine/stage/LayerAttributes.h"
#include "engine/stage/ManagedLayerType.h"

namespace qor {

class XekReader;

class ImageLayer : public zolib2::ImageDrawComponent,
                   public zolib2::AnimationTargetElement,
                   public ManagedLayer {
public:
    static constexpr int AttributeCount = 15;
    static constexpr const char* TypeName = "ImageLayer";

    // Ignores the mouse until its attributes say otherwise.
    explicit ImageLayer(const XekReader* reader);

    int getValue(int attribute) override;
    void setValue(int attribute, int value) override;
    void commitValues() override;

    const char* typeName() const override { return TypeName; }
    zolib2::Component* getComponent() override { return this; }
    zolib2::AnimationTargetElement* getAnimationTarget() override { return this; }
    void save(zolib2::OutputStream& out) override;
    // The "ImgL" chunk; false for a wrong tag or version, a short read or a
    // resource the scenario no longer has.
    bool restore(zolib2::InputStream& in);

    int getResourceIndex() const { return resourceIndex_; }

private:
    const XekReader* reader_;
    LayerPendingValues pending_{AttributeCount};
    int resourceIndex_ = -1;
};

class ImageLayerType : public ManagedLayerType {
public:
    explicit ImageLayerType(const XekReader* reader) : reader_(reader) {}

    std::unique_ptr<ManagedLayer> create() override;
    std::unique_ptr<ManagedLayer> restore(zolib2::InputStream& in) override;
    const char* typeName() const override { return ImageLayer::TypeName; }

private:
    const XekReader* reader_;
};

} // namespace qor
