// The text area's glyph generator over the system fonts: a CharacterGenerator2
// of 64 x 64 glyphs supersampled 4 times, which keeps each rendered glyph's
// face and edge images, so that a line laid out again (centred, justified)
// blends the glyphs it already has instead of rendering them anew.
#pragma once

#include "engine/stage/GlyphGenerator.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

namespace zolib2 {
class ImageBARGB;
}

namespace qor {

class FontGlyphGenerator : public GlyphGenerator {
public:
    FontGlyphGenerator();
    ~FontGlyphGenerator() override;

    void setLogFont(const LogFont& font) override;
    void setFaceColor(std::uint32_t rgb) override;
    void setEdgeColor(std::uint32_t rgb) override;
    bool isVertical() const override { return generator_.vertical != 0; }
    int getAscent() const override { return generator_.ascent; }
    int getLineHeight() const override { return generator_.lineHeight; }
    GlyphAdvance loadGlyphMetrics(std::uint16_t code) override;
    void drawChar(zolib2::Image& target, int x, int y, std::uint16_t code) override;

    zolib2::CharacterGenerator2& getGenerator() { return generator_; }
    // Bounded like the font back end's cache: dropped whole when full.
    static constexpr std::size_t maxGlyphs = 2048;

private:
    struct Key {
        int font = 0;
        std::uint16_t code = 0;
        std::uint32_t faceColor = 0;
        std::uint32_t edgeColor = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Rendered {
        std::unique_ptr<zolib2::ImageBARGB> face;
        std::unique_ptr<zolib2::ImageBARGB> edge;
    };

    const Rendered& render(std::uint16_t code);

    zolib2::CharacterGenerator2 generator_;
    bool fontSet_ = false;
    // Every font content seen gets a number, so that keys stay small.
    std::map<std::array<std::uint8_t, LogFont::size>, int> fontNumbers_;
    int font_ = 0;
    std::uint32_t faceColor_ = 0;
    std::uint32_t edgeColor_ = 0;
    std::unordered_map<Key, Rendered, KeyHash> glyphs_;
};

} // namespace qor
