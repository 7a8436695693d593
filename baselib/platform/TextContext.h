// A drawing context over a Bitmap: the selected font, text and background
// colours and background mode, and the text output and measuring calls the
// glyph generators make.
#pragma once

#include "baselib/platform/Bitmap.h"
#include "baselib/platform/RasterFont.h"

#include <cstdint>
#include <memory>

namespace zolib2::platform {

class TextContext {
public:
    // Background modes, with their Windows values.
    static constexpr int TRANSPARENT = 1;
    static constexpr int OPAQUE = 2;

    // Returns the bitmap selected before (null at first).
    Bitmap* selectBitmap(Bitmap* bitmap);
    Bitmap* bitmap() const { return bitmap_; }

    // Returns the font selected before. A null font changes nothing (and
    // returns null). Until a font is selected, a default 16-pixel IPA Gothic
    // serves.
    std::shared_ptr<RasterFont> selectFont(std::shared_ptr<RasterFont> font);
    const std::shared_ptr<RasterFont>& font();

    // Colours are COLORREF values (0x00BBGGRR); an 8-bit bitmap takes the
    // nearest entry of its colour table.
    void setTextColor(std::uint32_t colorRef) { textColor_ = colorRef; }
    void setBkColor(std::uint32_t colorRef) { bkColor_ = colorRef; }
    void setBkMode(int mode) { bkMode_ = mode; }
    std::uint32_t textColor() const { return textColor_; }
    std::uint32_t bkColor() const { return bkColor_; }
    int bkMode() const { return bkMode_; }

    // Draws zero-terminated Shift-JIS text with its first cell's top-left
    // corner at (x, y), clipped to the bitmap. False without a bitmap.
    bool textOut(int x, int y, const char* text);

    bool getTextMetrics(FontMetrics& metrics);
    bool getCharABCWidths(std::uint16_t code, GlyphWidths& widths);
    bool getCharWidth(std::uint16_t code, int& width);
    bool getTextExtent(const char* text, TextSize& size);

private:
    std::uint32_t pixelValue(std::uint32_t colorRef) const;

    Bitmap* bitmap_ = nullptr;
    std::shared_ptr<RasterFont> font_;
    std::uint32_t textColor_ = 0;
    std::uint32_t bkColor_ = 0xFFFFFF;
    int bkMode_ = OPAQUE;
};

} // namespace zolib2::platform
