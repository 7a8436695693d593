/*
 * Measures a ruby's text once, then draws it spread over the extent its line passes in. The
 * natural width found by the constructor is what draw() compares with that extent to share out the
 * surplus.
 */
#include "engine/stage/TextAreaRuby.h"

#include "baselib/image/ImageBARGB.h"
#include "engine/stage/GlyphGenerator.h"
#include "engine/stage/ShiftJisText.h"
#include "engine/stage/TextAreaPaint.h"

namespace qor {

TextAreaRuby::TextAreaRuby(std::string_view text, const TextAreaStyle& style, TextAreaPaint& paint)
    : style_(style)
{
    paint.applyStyle(style_);
    GlyphGenerator& generator = paint.getGenerator();
    ShiftJisText reader(text);
    GlyphGenerator::GlyphAdvance advance;
    for (std::uint16_t code; reader.next(code);) {
        advance = generator.loadGlyphMetrics(code);
        // A first glyph with A = -2 reaches 2 pixels before its origin, so the width grows by 2 to
        // hold it.
        if (codes_.empty() && advance.a < 0)
            width_ -= advance.a;
        width_ += advance.a + advance.b + advance.c;
        codes_.push_back(code);
    }
    // Here advance still holds the last character's metrics.
    if (!codes_.empty() && advance.c < 0)
        width_ -= advance.c;
    count_ = static_cast<int>(codes_.size());
    text_.assign(text.substr(0, text.find('\0')));
    height_ = generator.getLineHeight();
}

void TextAreaRuby::draw(TextAreaPaint& paint, int x, int y, int extent)
{
    const auto& canvas = paint.getCanvas();
    if (!canvas)
        return;
    // Other text may have been drawn since construction, so the style is selected again before
    // metrics are loaded.
    paint.applyStyle(style_);
    GlyphGenerator& generator = paint.getGenerator();
    bool vertical = paint.isVertical();
    // A base wider than the text spreads it: q more per character, half of
    // it before the glyph (rounded up) and half after, and one more pixel
    // after each of the first r.
    int extra = extent - width_, q = 0, r = 0;
    // For width 30, 3 characters and extent 41, q is 3 and r is 2: each glyph gets 2 pixels before
    // and 1 after, the first two 1 more, 11 in all. Without a surplus the natural spacing stays.
    if (extra > 0 && count_ > 0) {
        q = extra / count_;
        r = extra % count_;
    }
    int pen = vertical ? y : x;
    for (std::uint16_t code : codes_) {
        GlyphGenerator::GlyphAdvance advance = generator.loadGlyphMetrics(code);
        if (advance.a < 0)
            pen -= advance.a;
        pen += q / 2 + q % 2;
        if (vertical)
            generator.drawChar(*canvas, x, pen, code);
        else
            generator.drawChar(*canvas, pen, y, code);
        pen += advance.a + advance.b + advance.c + q / 2;
        if (r > 0) {
            ++pen;
            --r;
        }
    }
}

} // namespace qor
