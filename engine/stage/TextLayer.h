// A layer that shows a text rendered into an image, optionally over a
// background picture: captions, titles, free text anywhere on the stage.
// The text, font, colours and layout are set by the text-layer commands;
// position, depth, visibility, alpha, scale and scale centre are also
// attributes. Its kind is "TextLayer" and its record "TxLy".
#pragma once

#include "baselib/anim/AnimationTargetElement.h"
#include "baselib/ui/InputableComponent.h"
#include "baselib/ui/TextImageComponentImpl.h"
#include "engine/stage/LayerAttributes.h"
#include "engine/stage/ManagedLayerType.h"

namespace qor {

class XekReader;

class TextLayer : public zolib2::InputableComponent,
                  public zolib2::AnimationTargetElement,
                  public ManagedLayer {
public:
    static constexpr int AttributeCount = 13;
    static constexpr const char* TypeName = "TextLayer";
    // Layout sizes come from scripts and saves; the text's canvas is
    // allocated at that size.
    static constexpr int MaxLayoutSize = 4096;

    // Empty, without background, invisible.
    explicit TextLayer(const XekReader* reader);

    int getValue(int attribute) override;
    void setValue(int attribute, int value) override;
    void commitValues() override;

    void paint(zolib2::Image& target) override { textImage_.paint(target); }

    const char* typeName() const override { return TypeName; }
    zolib2::Component* getComponent() override { return this; }
    zolib2::AnimationTargetElement* getAnimationTarget() override { return this; }
    void save(zolib2::OutputStream& out) override;
    // The "TxLy" chunk; false for a wrong tag or version, a short read, an
    // over-long text or a background the scenario no longer has.
    bool restore(zolib2::InputStream& in);

    zolib2::TextImageComponentImpl& getTextImage() { return textImage_; }
    // The picture of the resource (none when it names no loadable one)
    // becomes the background; the text image sizes itself again.
    void setBackground(int resourceIndex);
    int getBackground() const { return backgroundIndex_; }
    // Kept as records too, so that the colours can be saved.
    void setFaceColor(std::uint32_t rgb);
    void setEdgeColor(std::uint32_t rgb);
    std::uint32_t getFaceColor() const { return faceColor_; }
    std::uint32_t getEdgeColor() const { return edgeColor_; }
    // The layout rectangle keeps its position; each size is bounded to
    // 0..MaxLayoutSize.
    void setLayoutSize(int width, int height);

private:
    zolib2::TextImageComponentImpl textImage_;
    const XekReader* reader_;
    int backgroundIndex_ = -1;
    // What the text image shows from the start, so that a layer whose
    // colours were never set looks the same after a load.
    std::uint32_t faceColor_;
    std::uint32_t edgeColor_;
    LayerPendingValues pending_{AttributeCount};
};

class TextLayerType : public ManagedLayerType {
public:
    explicit TextLayerType(const XekReader* reader) : reader_(reader) {}

    std::unique_ptr<ManagedLayer> create() override;
    std::unique_ptr<ManagedLayer> restore(zolib2::InputStream& in) override;
    const char* typeName() const override { return TextLayer::TypeName; }

private:
    const XekReader* reader_;
};

} // namespace qor
