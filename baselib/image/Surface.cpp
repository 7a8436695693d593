/*
 * Pairs one block of bitmap memory with two ways of drawing on it: an image view built over the
 * bitmap's bits and pitch, and a text context that has the bitmap selected. The constructor builds
 * bitmap, view and context in that order, and the context calls below do nothing when the context
 * is missing.
 */
#include "baselib/image/Surface.h"

#include "baselib/image/ImageBI.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/text/Font.h"

namespace zolib2 {

Surface::Surface(int width, int height, int bytesPerPixel)
{
    if (bytesPerPixel != 1 && bytesPerPixel != 3)
        return;
    bitmap = platform::Bitmap::create(width, height, bytesPerPixel);
    if (!bitmap)
        return;
    if (bytesPerPixel == 1)
        image = std::make_unique<ImageBI>(nullptr, bitmap->bits(), width, height, 0, 0, bitmap->pitch());
    else
        image = std::make_unique<ImageBRGB>(nullptr, bitmap->bits(), width, height, 0, 0, bitmap->pitch());
    dc = std::make_unique<platform::TextContext>();
    previousBitmap = dc->selectBitmap(bitmap.get());
}

Surface::~Surface()
{
    if (dc) {
        if (previousFont)
            dc->selectFont(previousFont);
        // A bitmap goes out of the context before either is freed, so the context is not left
        // holding a dead one.
        dc->selectBitmap(previousBitmap);
        dc.reset();
        bitmap.reset();
    }
    image.reset();
    font.reset();
}

void Surface::setPalette(const LogPalette& palette)
{
    if (!bitmap)
        return;
    platform::Bitmap::ColorTable table{};
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = palette.entries[i];
        // The table entry takes blue first, the reverse of the palette's red-first order.
        table[i] = {e.blue, e.green, e.red, 0};
    }
    bitmap->setColorTable(table);
}

void Surface::selectFont(std::shared_ptr<Font> newFont)
{
    // The new handle is selected before the old font is released below.
    if (dc && newFont && newFont->handle)
        dc->selectFont(newFont->handle);
    font = std::move(newFont);
}

void Surface::textOut(int x, int y, const char* text)
{
    if (dc)
        dc->textOut(x, y, text);
}

void Surface::setTextColor(std::uint32_t colorRef)
{
    if (dc)
        dc->setTextColor(colorRef);
}

void Surface::setBkColor(std::uint32_t colorRef)
{
    if (dc)
        dc->setBkColor(colorRef);
}

void Surface::setBkMode(int mode)
{
    if (dc)
        dc->setBkMode(mode);
}

} // namespace zolib2
