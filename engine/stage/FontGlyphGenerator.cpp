/*
 * Draws characters through a cache of rendered glyphs. The setters pass font and colours to the
 * generator and also record them, because together with the character code they form the cache
 * key. Drawing always loads the metrics anew, then takes the images from the cache or renders them
 * once. A change to the generator that bypasses the setters would leave the key out of step with
 * the images.
 */
#include "engine/stage/FontGlyphGenerator.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/text/GlyphCanvas.h"

namespace qor {

std::size_t FontGlyphGenerator::KeyHash::operator()(const Key& key) const
{
    // Font number and code are packed side by side: font 1 with code 0x3042 gives 0x13042. The
    // 16-bit code cannot overlap the font number.
    std::uint64_t h = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.font)) << 16 | key.code) *
                      0x9E3779B97F4A7C15ull;
    h ^= (static_cast<std::uint64_t>(key.faceColor) << 32 | key.edgeColor) * 0xFF51AFD7ED558CCDull;
    // Folds the high bits, where the multiplications mix best, into the low ones.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

FontGlyphGenerator::FontGlyphGenerator() : generator_(64, 64, 4) {}

FontGlyphGenerator::~FontGlyphGenerator() = default;

void FontGlyphGenerator::setLogFont(const LogFont& font)
{
    auto bytes = font.toBytes();
    // Making the same font again would only cost its creation.
    if (fontSet_ && bytes == generator_.logFont.toBytes())
        return;
    generator_.setLogFont(font);
    fontSet_ = true;
    // The size is taken before the insertion, so fonts are numbered 0, 1, 2 and so on. A font seen
    // before gets its old number back, and its cached glyphs match again.
    font_ = fontNumbers_.try_emplace(bytes, static_cast<int>(fontNumbers_.size())).first->second;
}

void FontGlyphGenerator::setFaceColor(std::uint32_t rgb)
{
    generator_.setFaceColor(rgb);
    faceColor_ = rgb;
}

void FontGlyphGenerator::setEdgeColor(std::uint32_t rgb)
{
    generator_.setEdgeColor(rgb);
    edgeColor_ = rgb;
}

GlyphGenerator::GlyphAdvance FontGlyphGenerator::loadGlyphMetrics(std::uint16_t code)
{
    generator_.loadGlyphMetrics(code);
    return generator_.getGlyphAdvance();
}

void FontGlyphGenerator::drawChar(zolib2::Image& target, int x, int y, std::uint16_t code)
{
    zolib2::CharacterGenerator2& g = generator_;
    g.loadGlyphMetrics(code);
    // The leading space g.a runs along the line: downwards in vertical text, to the right
    // otherwise.
    int boxX = g.vertical ? x : x + g.a, boxY = g.vertical ? y + g.a : y;
    // Blank glyphs and those wholly outside the clip are left before any rendering.
    if (g.bitmapWidth < 1 || g.bitmapHeight < 1 ||
        !zolib2::glyphcanvas::meetsClip(target, boxX, boxY, g.drawWidth, g.drawHeight))
        return;
    const Rendered& glyph = render(code);
    // With no edge image the face stands in, as the call needs a reference for both.
    zolib2::glyphcanvas::drawFaceAndEdge(target, *glyph.face, glyph.edge ? *glyph.edge : *glyph.face,
                                         g.edgeMode, boxX, boxY, g.bitmapWidth, g.bitmapHeight);
}

const FontGlyphGenerator::Rendered& FontGlyphGenerator::render(std::uint16_t code)
{
    Key key{font_, code, faceColor_, edgeColor_};
    auto found = glyphs_.find(key);
    if (found != glyphs_.end())
        return found->second;
    // Emptied before the insertion, so the reference returned below stays valid until a later call
    // to render.
    if (glyphs_.size() >= maxGlyphs)
        glyphs_.clear();
    zolib2::CharacterGenerator2& g = generator_;
    g.renderGlyph(code);
    // The generator's images hold the glyph in their top-left corner, in the
    // colours set; a copy of that corner draws the same pixels later.
    auto copyCorner = [&](const zolib2::ImageBARGB& from) {
        std::unique_ptr<zolib2::ImageBARGB> image = zolib2::ImageBARGB::create(g.bitmapWidth, g.bitmapHeight);
        image->copy(from, 0, 0, 0, 0, g.bitmapWidth, g.bitmapHeight);
        return image;
    };
    Rendered glyph;
    glyph.face = copyCorner(*g.face);
    // Only edge modes 1 and 2 store an edge; otherwise the pointer stays null.
    if (g.edgeMode == 1 || g.edgeMode == 2)
        glyph.edge = copyCorner(*g.edge);
    return glyphs_.emplace(key, std::move(glyph)).first->second;
}

} // namespace qor
