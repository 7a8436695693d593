/*
 * Draws and measures text for a bitmap that the caller selects and still owns, since only a plain
 * pointer is held. Drawing turns the COLORREF colours into pixel values for the bitmap's depth and
 * passes its pixel buffer to the RasterFont; the measuring calls need a font only. Each of them
 * gets its font through font(), which makes the default one on first need.
 */
#include "baselib/platform/TextContext.h"

#include "baselib/platform/GlyphCache.h"

namespace zolib2::platform {

Bitmap* TextContext::selectBitmap(Bitmap* bitmap)
{
    Bitmap* previous = bitmap_;
    bitmap_ = bitmap;
    return previous;
}

std::shared_ptr<RasterFont> TextContext::selectFont(std::shared_ptr<RasterFont> font)
{
    if (!font)
        return nullptr;
    // After the swap the parameter holds the old font, so it is handed back without touching
    // reference counts.
    std::swap(font_, font);
    return font;
}

const std::shared_ptr<RasterFont>& TextContext::font()
{
    if (!font_) {
        FontDescription description;
        description.height = 16;
        description.faceName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
        font_ = RasterFont::create(description);
    }
    return font_;
}

// Needs a selected bitmap, which textOut checks first. For example 0x00102030 becomes 0x300000 |
// 0x2000 | 0x10 = 0x00302010.
std::uint32_t TextContext::pixelValue(std::uint32_t colorRef) const
{
    if (bitmap_->bytesPerPixel() == 1)
        return bitmap_->nearestIndex(colorRef);
    // COLORREF 0x00BBGGRR to the 0x00RRGGBB the pixel writer takes.
    return (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

bool TextContext::textOut(int x, int y, const char* text)
{
    // The call to font() also fills font_, so font_ can be used directly below.
    if (!bitmap_ || !text || !font())
        return false;
    PixelTarget target{bitmap_->bits(), bitmap_->width(), bitmap_->height(), bitmap_->pitch(),
                       bitmap_->bytesPerPixel()};
    std::uint32_t background = pixelValue(bkColor_);
    font_->drawText(target, x, y, text, pixelValue(textColor_), bkMode_ == OPAQUE ? &background : nullptr);
    return true;
}

bool TextContext::getTextMetrics(FontMetrics& metrics)
{
    if (!font())
        return false;
    metrics = font_->metrics();
    return true;
}

bool TextContext::getCharABCWidths(std::uint16_t code, GlyphWidths& widths)
{
    if (!font())
        return false;
    widths = font_->glyphWidths(code);
    return true;
}

bool TextContext::getCharWidth(std::uint16_t code, int& width)
{
    if (!font())
        return false;
    width = font_->glyph(code)->advance;
    return true;
}

bool TextContext::getTextExtent(const char* text, TextSize& size)
{
    if (!font() || !text)
        return false;
    size = font_->textExtent(text);
    return true;
}

} // namespace zolib2::platform
