// A font at one size and style, rasterised with FreeType in binary (one bit
// per pixel) as the glyph generators expect, with metrics, bearings and
// extents in the form Windows reports them. Vertical fonts ("@" faces written at 270 degrees) run down
// the page with the fonts' vertical glyph forms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zolib2::platform {

struct Glyph;

// The fields of a Windows font description.
struct FontDescription {
    // Cell height in pixels when positive, character (em) height when
    // negative, a default size when 0.
    int height = 0;
    // Average character width; 0 keeps the face's proportions.
    int width = 0;
    // Tenths of a degree; 2700 writes downwards, anything else left to right.
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 128;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    // Code page 932 bytes; a leading '@' asks for the vertical forms.
    std::string faceName;
};

// The text metrics in pixels, in the order Windows reports them.
struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;
    int overhang = 0;
};

struct GlyphWidths {
    int a = 0;
    int b = 0;
    int c = 0;
};

struct TextSize {
    int cx = 0;
    int cy = 0;
};

// Pixels that text is drawn into: top-down rows, 1 or 3 bytes per pixel.
struct PixelTarget {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bytesPerPixel = 1;
};

class RasterFont {
public:
    // The face is found by FontFaces (a missing one falls back to IPA Gothic);
    // null when no font file can be opened at all, or for an em or average
    // width above 2048 pixels.
    static std::shared_ptr<RasterFont> create(const FontDescription& description);
    ~RasterFont();
    RasterFont(const RasterFont&) = delete;
    RasterFont& operator=(const RasterFont&) = delete;

    const FontDescription& description() const { return description_; }
    const FontMetrics& metrics() const { return metrics_; }
    // The family of the font file in use.
    const std::string& family() const { return family_; }
    // Writes downwards (escapement 2700).
    bool vertical() const { return vertical_; }

    // The glyph of a code page 932 character code (a byte, or lead << 8 | trail).
    std::shared_ptr<const Glyph> glyph(std::uint16_t code) const;
    GlyphWidths glyphWidths(std::uint16_t code) const;
    // Rasterises the glyph again with FreeType, past the cache: what the cache
    // saves, for the benchmarks.
    Glyph renderUncached(std::uint16_t code) const;

    // Advance of the zero-terminated text along the writing direction, and the
    // cell height across it.
    TextSize textExtent(const char* text) const;

    // Draws the zero-terminated text with its first cell's top-left corner (in
    // the writing direction) at (x, y); writes `ink` (a palette index, or
    // 0x00RRGGBB for 3 bytes per pixel) where the glyphs paint. Clipped to the
    // target. When `background` is given, the text's cells are filled with it
    // first.
    void drawText(const PixelTarget& target, int x, int y, const char* text, std::uint32_t ink,
                  const std::uint32_t* background) const;

private:
    struct Impl;
    explicit RasterFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    FontDescription description_;
    FontMetrics metrics_;
    std::string family_;
    bool vertical_ = false;
};

} // namespace zolib2::platform
