// An off-screen drawing surface whose pixels are at the same time an Image:
// text is drawn into it with a font and colours, and the image operations read
// and write the same memory (the glyph canvases, the screen's back buffer).
#pragma once

#include "baselib/image/Image.h"
#include "baselib/platform/Bitmap.h"
#include "baselib/platform/TextContext.h"

#include <cstdint>
#include <memory>

namespace zolib2 {

class Font;

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

struct LogPalette {
    std::uint16_t version = 0x300;
    std::uint16_t numEntries = 256;
    PaletteEntry entries[256];
};

class Surface {
public:
    // bytesPerPixel 1 (an ImageBI view, the glyph canvas) or 3 (ImageBRGB);
    // rows top-down, pitch rounded up to a multiple of 4, pixels cleared to 0.
    // Another depth, or a bitmap that cannot be made, gives an empty surface
    // (no bitmap, context or view) that draws nothing.
    Surface(int width, int height, int bytesPerPixel);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // All 256 colour-table entries of an 8-bit surface.
    void setPalette(const LogPalette& palette);
    // Selects the font's handle (a font without one changes nothing) and keeps
    // the font, releasing the one kept before.
    void selectFont(std::shared_ptr<Font> font);
    // Zero-terminated Shift-JIS text at (x, y) with the current font, colours
    // and background mode.
    void textOut(int x, int y, const char* text);
    // COLORREF values (0x00BBGGRR).
    void setTextColor(std::uint32_t colorRef);
    void setBkColor(std::uint32_t colorRef);
    // 1 transparent, 2 opaque.
    void setBkMode(int mode);

    // The view over the bitmap's memory (its buffer is null).
    std::unique_ptr<Image> image;
    std::unique_ptr<platform::Bitmap> bitmap;
    // For text metrics and extents.
    std::unique_ptr<platform::TextContext> dc;
    platform::Bitmap* previousBitmap = nullptr;
    // Restored on destruction when set; nothing sets it.
    std::shared_ptr<platform::RasterFont> previousFont;
    std::shared_ptr<Font> font;
};

} // namespace zolib2
