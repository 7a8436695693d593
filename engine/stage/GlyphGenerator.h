// What the text area needs from a glyph generator: a font, face and edge
// colours, the line metrics, one glyph's bearings, and drawing one glyph.
// FontGlyphGenerator renders with the system fonts; layout tests give fixed
// metrics instead.
#pragma once

#include "baselib/text/CharacterGenerator2.h"

#include <cstdint>

namespace zolib2 {
class Image;
}

namespace qor {

class GlyphGenerator {
public:
    using LogFont = zolib2::CharacterGenerator2::LogFont;
    using GlyphAdvance = zolib2::CharacterGenerator2::GlyphAdvance;

    virtual ~GlyphGenerator() = default;

    virtual void setLogFont(const LogFont& font) = 0;
    // 0x00RRGGBB.
    virtual void setFaceColor(std::uint32_t rgb) = 0;
    virtual void setEdgeColor(std::uint32_t rgb) = 0;

    // Of the current font: vertical writing, distance from a line's leading
    // edge to the baseline, and the extent across a line.
    virtual bool isVertical() const = 0;
    virtual int getAscent() const = 0;
    virtual int getLineHeight() const = 0;

    // Leading bearing, body and trailing bearing along the line.
    virtual GlyphAdvance loadGlyphMetrics(std::uint16_t code) = 0;
    // Draws the glyph whose cell starts at (x, y), as CharacterGenerator2::drawChar.
    virtual void drawChar(zolib2::Image& target, int x, int y, std::uint16_t code) = 0;
};

} // namespace qor
