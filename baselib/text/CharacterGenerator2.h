// Draws Shift-JIS text one glyph at a time with exact bearings, horizontally
// or in vertical columns, configured by a LogFont record: the message frame's
// text area, the edit box, text images and several game windows use it.
#pragma once

#include "baselib/platform/RasterFont.h"
#include "baselib/text/TextSize.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zolib2 {

class Image;
class ImageBARGB;
class ImageBS;
class Surface;

class CharacterGenerator2 {
public:
    // The font description the engine builds and saves inside text-layer
    // records: 80 bytes, little-endian, kept byte for byte (padding included).
    struct LogFont {
        static constexpr std::size_t size = 80;
        static constexpr std::size_t faceNameSize = 32;

        std::int32_t height = 0;
        std::int32_t width = 0;
        std::int32_t weight = 400;
        std::uint8_t italic = 0;
        std::uint8_t underline = 0;
        std::uint8_t strikeOut = 0;
        std::uint8_t padding15 = 0;
        std::int32_t charSet = 128;
        std::int32_t outPrecision = 0;
        std::int32_t clipPrecision = 0;
        std::int32_t quality = 0;
        std::int32_t pitchAndFamily = 0;
        // Shift-JIS, zero-terminated when shorter than the field.
        char faceName[faceNameSize] = {};
        std::int32_t edgeMode = 0;
        // 256 = 1.0.
        std::int32_t scale = 256;
        std::uint8_t vertical = 0;
        std::uint8_t padding77[3] = {};

        static LogFont fromBytes(const std::uint8_t* bytes);
        std::array<std::uint8_t, size> toBytes() const;
        // Up to the first zero, at most the whole field (a record read from
        // a save need not hold a terminator).
        std::string_view face() const;
        // Stores the name cut to the whole characters that fit in 31 bytes
        // and zero-fills the rest.
        void setFace(std::string_view name);
        // For a record read from a save: a name that fills the field or ends
        // in half a character is cut as setFace cuts it; others stay as read.
        void terminateFace();
    };

    struct GlyphAdvance {
        int a = 0;
        int b = 0;
        int c = 0;
    };

    // width x height is the largest glyph bitmap in target pixels; k the
    // supersampling factor (1, 2 or 4). Throws std::invalid_argument for a k
    // below 1.
    CharacterGenerator2(int width, int height, int k);
    virtual ~CharacterGenerator2();
    CharacterGenerator2(const CharacterGenerator2&) = delete;
    CharacterGenerator2& operator=(const CharacterGenerator2&) = delete;

    // (Re)creates the canvas: palette 0 red, 255 white, others black; white
    // text in the transparent background mode (each glyph cell is cleared).
    void setupCanvas();
    void setLogFont(const LogFont& lf);
    // As CharacterGenerator::fontSizeFor, with the edge mode of the last LogFont.
    TextSize fontSizeFor(int w, int h) const;
    void setFaceColor(std::uint32_t rgb);
    void setEdgeColor(std::uint32_t rgb);

    void loadGlyphMetrics(std::uint16_t code);
    void renderGlyph(std::uint16_t code);
    void drawGlyph(Image& target, int x, int y) const;
    // The last loaded glyph in target pixels; its advance is a + b + c.
    GlyphAdvance getGlyphAdvance() const { return {a, b, c}; }

    void drawChar(Image& target, int x, int y, std::uint16_t code, GlyphAdvance* out);
    void drawString(Image& target, int x, int y, const char* text, int lineSpacing);
    TextSize measureString(const char* text, int lineSpacing);

    int k;
    int width;
    int height;
    std::uint8_t vertical = 0;
    int edgeMode = 0;
    // Of the current font, in canvas pixels.
    platform::FontMetrics metrics;
    int ascent = 0;
    int descent = 0;
    int lineHeight = 0;
    LogFont logFont;
    std::unique_ptr<Surface> canvas;
    std::unique_ptr<ImageBS> mask;
    std::unique_ptr<ImageBARGB> face;
    std::unique_ptr<ImageBARGB> edge;

    // The last loaded glyph: raw widths and cell on the canvas, bearings and
    // body in target pixels, the bitmap that is rendered and the padded one
    // that is drawn.
    int rawA = 0;
    int rawB = 0;
    int rawC = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int a = 0;
    int b = 0;
    int c = 0;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    int drawWidth = 0;
    int drawHeight = 0;
};

} // namespace zolib2
