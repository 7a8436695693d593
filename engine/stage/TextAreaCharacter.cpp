/*
 * Measures one character in its own style when it is made, and draws it at the origin its line
 * last set. The stored metrics serve every later placement, so setPosition() comes before
 * getRect() or draw().
 */
#include "engine/stage/TextAreaCharacter.h"

#include "baselib/image/ImageBARGB.h"
#include "engine/stage/GlyphGenerator.h"
#include "engine/stage/LineBreakRules.h"
#include "engine/stage/TextAreaPaint.h"

namespace qor {

TextAreaCharacter::TextAreaCharacter(std::uint16_t code, const TextAreaStyle& style, TextAreaPaint& paint)
    : code_(code), style_(style)
{
    // The area has one generator for all styles, so this one is selected before measuring.
    paint.applyStyle(style_);
    GlyphGenerator& generator = paint.getGenerator();
    ascent_ = generator.getAscent();
    height_ = generator.getLineHeight();
    vertical_ = generator.isVertical();
    GlyphGenerator::GlyphAdvance advance = generator.loadGlyphMetrics(code);
    a_ = advance.a;
    b_ = advance.b;
    c_ = advance.c;
}

void TextAreaCharacter::setPosition(int x, int y, bool vertical)
{
    x_ = x;
    y_ = y;
    vertical_ = vertical;
}

// Covers only the body B along the line, but the full height across it.
zolib2::Rect TextAreaCharacter::getRect() const
{
    if (vertical_)
        return {x_, y_ + a_, height_, b_};
    return {x_ + a_, y_, b_, height_};
}

void TextAreaCharacter::addLeading(int d)
{
    a_ += d;
    // Holds only the added space, so the glyph shifts by the same d as its box.
    drawOffset_ += d;
}

bool TextAreaCharacter::mayStartLine() const
{
    return qor::mayStartLine(code_);
}

bool TextAreaCharacter::mayEndLine() const
{
    return qor::mayEndLine(code_);
}

void TextAreaCharacter::draw(TextAreaPaint& paint)
{
    const auto& canvas = paint.getCanvas();
    if (!canvas)
        return;
    paint.applyStyle(style_);
    if (vertical_)
        paint.getGenerator().drawChar(*canvas, x_, y_ + drawOffset_, code_);
    else
        paint.getGenerator().drawChar(*canvas, x_ + drawOffset_, y_, code_);
}

} // namespace qor
