// Renders a Shift-JIS text (several lines, aligned and spaced, horizontal or
// in vertical columns, over an optional background image) into its own
// 32-bit canvas, and draws that canvas for an owner component, scaled about
// a centre and with an alpha. The owner's bounds follow the canvas.
#pragma once

#include "baselib/text/CharacterGenerator2.h"
#include "baselib/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zolib2 {

class Component;
class Image;
class ImageBARGB;

class TextImageComponentImpl {
public:
    // Scale factors: 2048 = 1.0.
    static constexpr std::int32_t ScaleOne = 2048;

    TextImageComponentImpl();
    virtual ~TextImageComponentImpl();
    TextImageComponentImpl(const TextImageComponentImpl&) = delete;
    TextImageComponentImpl& operator=(const TextImageComponentImpl&) = delete;

    // Not owned; the component sized and repainted.
    void setOwner(Component* owner);

    // Setters that change what is drawn render the text again; those that
    // change the canvas's area also size the owner.
    void setText(std::string text);
    void setLineSpacing(std::int32_t spacing);
    void setCharSpacing(std::int32_t spacing);
    // Along the line: 0 start, 1 centre, 2 end.
    void setHorizontalAlign(std::int32_t align);
    // Across the line, single-line mode only: 0 start, 1 centre, 2 end.
    void setVerticalAlign(std::int32_t align);
    // 0x0A does not break the line.
    void setSingleLine(bool single);
    void setLogFont(const CharacterGenerator2::LogFont& logFont);
    // 0xRRGGBB.
    void setFaceColor(std::uint32_t rgb);
    void setEdgeColor(std::uint32_t rgb);
    // In the owner's coordinates; the text is clipped to it.
    void setLayoutRect(const Rect& rect);
    void setBackgroundImage(std::shared_ptr<Image> image);

    // Clamped to 0..255.
    void setAlpha(std::int32_t alpha);
    void setScaleCenter(std::int32_t x, std::int32_t y);
    void setScale(std::int32_t scaleX, std::int32_t scaleY);
    void setScaleAndAlpha(std::int32_t scaleX, std::int32_t scaleY, std::int32_t alpha);

    // Applies a pending change of the canvas's area (and renders).
    void validateLayout();
    // Renders a pending change of what is drawn, then repaints the owner.
    void renderText();
    // For the owner's paint.
    void paint(Image& target);

    const std::string& getText() const { return text_; }
    const Rect& getLayoutRect() const { return layoutRect_; }
    const Rect& getCanvasRect() const { return canvasRect_; }
    // Null while the area is empty.
    const ImageBARGB* getCanvas() const { return canvas_.get(); }
    CharacterGenerator2& getGenerator() const { return *generator_; }
    const std::shared_ptr<Image>& getBackgroundImage() const { return backgroundImage_; }
    std::int32_t getLineSpacing() const { return lineSpacing_; }
    std::int32_t getCharSpacing() const { return charSpacing_; }
    std::int32_t getHorizontalAlign() const { return horizontalAlign_; }
    std::int32_t getVerticalAlign() const { return verticalAlign_; }
    bool isSingleLine() const { return singleLine_; }
    std::uint32_t getFaceColor() const { return faceColor_; }
    std::uint32_t getEdgeColor() const { return edgeColor_; }
    std::int32_t getScaleX() const { return scaleX_; }
    std::int32_t getScaleY() const { return scaleY_; }
    std::int32_t getScaleCenterX() const { return scaleCenterX_; }
    std::int32_t getScaleCenterY() const { return scaleCenterY_; }
    std::int32_t getAlpha() const { return alpha_; }

private:
    void markRedraw();
    void markResize();
    void updateOwnerBounds();
    void render();
    void drawBackground();
    void repaintOwner();

    Component* owner_ = nullptr;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<ImageBARGB> canvas_;
    Rect canvasRect_;
    std::shared_ptr<CharacterGenerator2> generator_;
    bool needsRedraw_ = false;
    bool needsResize_ = false;
    std::string text_;
    Rect layoutRect_;
    bool singleLine_ = false;
    std::int32_t horizontalAlign_ = 0;
    std::int32_t verticalAlign_ = 0;
    std::int32_t lineSpacing_ = 0;
    std::int32_t charSpacing_ = 0;
    std::int32_t scaleX_ = ScaleOne;
    std::int32_t scaleY_ = ScaleOne;
    std::int32_t scaleCenterX_ = 0;
    std::int32_t scaleCenterY_ = 0;
    std::int32_t alpha_ = 255;
    // Kept for the getters; the generator holds them as images.
    std::uint32_t faceColor_ = 0xFFFFFF;
    std::uint32_t edgeColor_ = 0x0000FF;
};

} // namespace zolib2
