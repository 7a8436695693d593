// The drawing services a text area gives its lines and items: the canvas the
// text is drawn into once, the one glyph generator, the writing direction,
// restoring part of the canvas to its background, and selecting a style.
#pragma once

#include <memory>

namespace zolib2 {
class ImageBARGB;
}

namespace qor {

class GlyphGenerator;
struct TextAreaStyle;

class TextAreaPaint {
public:
    // Null until the area is first laid out; its origin puts the area's own
    // coordinates on it.
    virtual const std::shared_ptr<zolib2::ImageBARGB>& getCanvas() = 0;
    virtual GlyphGenerator& getGenerator() = 0;
    virtual bool isVertical() const = 0;
    // In area coordinates.
    virtual void clearRect(int x, int y, int w, int h) = 0;
    virtual void applyStyle(const TextAreaStyle& style) = 0;

protected:
    ~TextAreaPaint() = default;
};

} // namespace qor
