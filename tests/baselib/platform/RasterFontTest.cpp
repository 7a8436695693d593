// Glyph metrics and placement of the FreeType back end in both writing directions, vertical forms,
// the glyph cache, clipping and the background mode.
#include "baselib/platform/RasterFont.h"
#include "baselib/platform/Bitmap.h"
#include "baselib/platform/GlyphCache.h"
#include "baselib/platform/TextContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace zolib2::platform;

namespace {

// Spelled as code page 932 bytes, so the names do not depend on the encoding the compiler assumes
// for the source.
const char* const gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ ゴシック
// By the Windows convention a leading '@' names the vertical variant of a face; the tests pair it
// with vertical = true in makeFont.
const char* const verticalGothic = "@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // @ＭＳ ゴシック
const char* const pGothic = "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"; // ＭＳ Ｐゴシック

// A failed create is only recorded here, because gtest's ASSERT macros need a function returning
// void; the caller still gets the null pointer.
std::shared_ptr<RasterFont> makeFont(const char* face, int height, bool vertical = false, bool italic = false)
{
    FontDescription d;
    d.height = height;
    d.faceName = face;
    // Both angles are in tenths of a degree, so 2700 is 270 degrees counterclockwise: text that
    // runs down the page.
    d.escapement = d.orientation = vertical ? 2700 : 0;
    d.italic = italic;
    auto font = RasterFont::create(d);
    EXPECT_TRUE(font);
    return font;
}

struct Box {
    // The limits start inside out, so the first ink pixel replaces all four, and a box without ink
    // still has left > right, which is what empty() tests.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // inclusive
    bool empty() const { return left > right; }
};

// Takes a pixel as ink when its byte is not 0. It steps one byte per pixel, so it suits 8-bit
// bitmaps only, and it relies on the background being palette index 0.
Box inkBox(const Bitmap& bitmap)
{
    Box box;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.bits()[y * bitmap.pitch() + x] != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// An 8-bit bitmap with palette 0 black, 255 white and white transparent text.
struct Canvas {
    Canvas(int w, int h) : bitmap(Bitmap::create(w, h, 1))
    {
        // Entries 0 to 254 stay black, so white text has its exact match only at 255, which inkBox
        // counts as ink. Transparent mode leaves the rest of the cell unpainted.
        Bitmap::ColorTable table{};
        table[255] = {255, 255, 255, 0};
        bitmap->setColorTable(table);
        dc.selectBitmap(bitmap.get());
        dc.setTextColor(0xFFFFFF);
        dc.setBkMode(TextContext::TRANSPARENT);
    }
    // Declared before dc and so destroyed after it, since dc is given a plain pointer to this
    // bitmap.
    std::unique_ptr<Bitmap> bitmap;
    TextContext dc;
};

} // namespace

TEST(RasterFontTest, MetricsFollowTheRequestedCellHeight)
{
    for (int height : {16, 40, 64}) {
        auto font = makeFont(gothic, height);
        const FontMetrics& m = font->metrics();
        EXPECT_EQ(m.height, m.ascent + m.descent);
        EXPECT_NEAR(m.height, height, 1);
        // As for the Windows face, the cell is one em and the average width half of it.
        EXPECT_NEAR(m.aveCharWidth * 2, height, 2);
        // A full-width character advances by one em: leading bearing a, ink b and trailing bearing
        // c together.
        EXPECT_EQ(font->glyphWidths(0x82A0).a + font->glyphWidths(0x82A0).b + font->glyphWidths(0x82A0).c,
                  height);
        EXPECT_EQ(m.weight, 400);
    }
    // Exactly the cell asked for at every size, also where ascent and descent both round up; a
    // negative height (the em) reports the cell the face gives.
    for (const char* face : {gothic, pGothic}) {
        for (int height = 1; height <= 260; ++height) {
            FontMetrics m = makeFont(face, height)->metrics();
            EXPECT_EQ(m.height, height);
            EXPECT_EQ(m.ascent + m.descent, height);
        }
        FontMetrics em = makeFont(face, -104)->metrics();
        EXPECT_EQ(em.height, em.ascent + em.descent);
        EXPECT_NEAR(em.height, 104, 1);
    }
}

TEST(RasterFontTest, HorizontalGlyphsLieWhereTheirWidthsSay)
{
    // Glyphs with positive and negative bearings, in a fixed and a proportional face, upright and italic.
    struct Case {
        const char* face;
        bool italic;
        const char* text;
    };
    const Case cases[] = {{gothic, false, "\x82\xa0"}, {gothic, false, "g"},  {pGothic, false, "j"},
                          {pGothic, true, "j"},        {pGothic, false, "f"}, {gothic, true, "_"}};
    for (const Case& c : cases) {
        auto font = makeFont(c.face, 64, false, c.italic);
        // Goes through uint8_t because a signed char would be sign-extended. "\x82\xa0" becomes
        // 0x82 << 8 | 0xA0 = 0x82A0, while "g" has its terminator in text[1] and stays 0x67.
        auto code = static_cast<std::uint16_t>(
            c.text[1] ? (std::uint8_t(c.text[0]) << 8 | std::uint8_t(c.text[1])) : std::uint8_t(c.text[0]));
        GlyphWidths w = font->glyphWidths(code);
        Canvas canvas(200, 100);
        canvas.dc.selectFont(font);
        // Well inside the canvas, so that a negative w.a can put ink left of the pen without its
        // being clipped.
        const int x = 50, y = 10;
        canvas.dc.textOut(x, y, c.text);
        Box box = inkBox(*canvas.bitmap);
        ASSERT_FALSE(box.empty()) << c.text;
        EXPECT_EQ(box.left, x + w.a) << c.text;
        // Box edges are inclusive, hence the -1: a = 3 and b = 20 would give columns 53 to 72.
        EXPECT_EQ(box.right, x + w.a + w.b - 1) << c.text;
        EXPECT_GE(box.top, y);
        TextSize extent = font->textExtent(c.text);
        EXPECT_EQ(extent.cx, w.a + w.b + w.c);
        EXPECT_EQ(extent.cy, font->metrics().height);
    }
    auto j = makeFont(pGothic, 64, false, true)->glyphWidths('j');
    EXPECT_LT(j.a, 0) << "the table needs a glyph with a negative leading bearing";
}

TEST(RasterFontTest, VerticalGlyphsRunDownTheirColumn)
{
    auto font = makeFont(verticalGothic, 64, true);
    ASSERT_TRUE(font->vertical());
    const int height = font->metrics().height;
    // Full-width characters stand upright, one-byte ones are turned; both fill the column
    // [x - height, x) from y + a for b rows.
    for (const char* text : {"\x82\xa0", "\x81\x5b", "A", "g"}) {
        auto code = static_cast<std::uint16_t>(text[1] ? (std::uint8_t(text[0]) << 8 | std::uint8_t(text[1]))
                                                       : std::uint8_t(text[0]));
        GlyphWidths w = font->glyphWidths(code);
        Canvas canvas(200, 120);
        canvas.dc.selectFont(font);
        // x is the right edge of the column, not the left: a 64-pixel cell covers columns 36 to
        // 99.
        const int x = 100, y = 20;
        canvas.dc.textOut(x, y, text);
        Box box = inkBox(*canvas.bitmap);
        ASSERT_FALSE(box.empty()) << text;
        EXPECT_EQ(box.top, y + w.a) << text;
        EXPECT_EQ(box.bottom, y + w.a + w.b - 1) << text;
        EXPECT_GE(box.left, x - height) << text;
        EXPECT_LT(box.right, x) << text;
        // cx is measured along the line of text, so here it is a distance down the page.
        EXPECT_EQ(font->textExtent(text).cx, w.a + w.b + w.c);
    }
    // The long-vowel mark is a vertical bar in vertical text and a horizontal one otherwise.
    Canvas across(200, 120), down(200, 120);
    across.dc.selectFont(makeFont(gothic, 64));
    across.dc.textOut(10, 10, "\x81\x5b");
    down.dc.selectFont(font);
    down.dc.textOut(100, 10, "\x81\x5b");
    Box a = inkBox(*across.bitmap), d = inkBox(*down.bitmap);
    EXPECT_GT(a.right - a.left, 4 * (a.bottom - a.top));
    EXPECT_GT(d.bottom - d.top, 4 * (d.right - d.left));
}

TEST(RasterFontTest, VerticalFormsMoveTheIdeographicCommaToTheTopRight)
{
    // U+3001 sits bottom-left of its em in horizontal text; its vertical form sits top-right.
    auto horizontal = makeFont(gothic, 64);
    auto vertical = makeFont(verticalGothic, 64, true);
    Canvas across(100, 100), down(100, 100);
    across.dc.selectFont(horizontal);
    across.dc.textOut(0, 0, "\x81\x41");
    down.dc.selectFont(vertical);
    // A pen one cell height to the right makes the column start at x = 0, so ink positions on both
    // canvases are relative to the cell and can be held against the same em / 2.
    down.dc.textOut(vertical->metrics().height, 0, "\x81\x41");
    Box a = inkBox(*across.bitmap), d = inkBox(*down.bitmap);
    int em = horizontal->glyphWidths(0x8141).a + horizontal->glyphWidths(0x8141).b +
             horizontal->glyphWidths(0x8141).c;
    EXPECT_LT(a.left, em / 2);
    EXPECT_GT(a.top, em / 2);
    EXPECT_GT(d.left, em / 2);
    EXPECT_LT(d.bottom, em / 2);
}

TEST(RasterFontTest, TheCacheRendersEachGlyphOnceAndGivesTheSamePixels)
{
    auto first = makeFont(gothic, 48);
    auto second = makeFont(gothic, 48); // the same face and size: shared entries
    // The cache is shared by the whole process and may already hold glyphs from other tests, so
    // the checks compare two readings of its counters rather than totals.
    GlyphCache& cache = GlyphCache::instance();
    const char* page = "\x82\xa0\x82\xa2\x82\xa0\x82\xa2";
    Canvas one(300, 60), two(300, 60);
    one.dc.selectFont(first);
    one.dc.textOut(0, 0, page);
    GlyphCache::Stats before = cache.stats();
    two.dc.selectFont(second);
    two.dc.textOut(0, 0, page);
    GlyphCache::Stats after = cache.stats();
    EXPECT_EQ(after.renders, before.renders);
    EXPECT_GT(after.hits, before.hits);
    ASSERT_EQ(one.bitmap->pitch(), two.bitmap->pitch());
    EXPECT_TRUE(
        std::equal(one.bitmap->bits(), one.bitmap->bits() + one.bitmap->pitch() * 60, two.bitmap->bits()));
    // A different size is a different glyph.
    auto larger = makeFont(gothic, 50);
    larger->glyph(0x82A0);
    // Holds only while nothing earlier in the process has rendered this character at height 50;
    // otherwise the call would be a hit.
    EXPECT_EQ(cache.stats().renders, after.renders + 1);
}

TEST(RasterFontTest, TextIsClippedToTheBitmap)
{
    for (int bytesPerPixel : {1, 3}) {
        // Far smaller than a 64-pixel glyph, so one character can overhang all four edges at once.
        auto bitmap = Bitmap::create(7, 5, bytesPerPixel);
        TextContext dc;
        dc.selectBitmap(bitmap.get());
        dc.selectFont(makeFont(verticalGothic, 64, true));
        // Opaque mode makes the background fill go through clipping too, not just the glyph.
        dc.setBkMode(TextContext::OPAQUE);
        dc.setBkColor(0x123456);
        // Every position around the bitmap; the sanitizers catch any write outside.
        for (int y = -70; y <= 10; y += 5)
            for (int x = -70; x <= 80; x += 5)
                dc.textOut(x, y, "\x82\xa0g");
        // Horizontal text extends to the right of its pen, where the vertical column lies to the
        // left, so the x range shifts. The two characters are about 64 + 32 = 96 pixels wide, and
        // -140 puts them wholly off the left side.
        dc.selectFont(makeFont(gothic, 64));
        for (int y = -70; y <= 10; y += 5)
            for (int x = -140; x <= 10; x += 5)
                dc.textOut(x, y, "\x82\xa0g");
    }
}

TEST(RasterFontTest, OpaqueTextFillsItsCellsWithTheBackground)
{
    auto bitmap = Bitmap::create(100, 40, 3);
    TextContext dc;
    dc.selectBitmap(bitmap.get());
    auto font = makeFont(gothic, 20);
    dc.selectFont(font);
    // COLORREF keeps red in its lowest byte while the 24-bit bitmap stores blue first, so red text
    // shows up as p[2] == 255 below.
    dc.setTextColor(0x0000FF); // red as COLORREF
    dc.setBkColor(0xFF0000);   // blue
    dc.setBkMode(TextContext::OPAQUE);
    dc.textOut(3, 2, "AB");
    int cx = font->textExtent("AB").cx, cy = font->metrics().height;
    int red = 0, blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const std::uint8_t* p = bitmap->bits() + y * bitmap->pitch() + x * 3;
            bool inside = x >= 3 && x < 3 + cx && y >= 2 && y < 2 + cy;
            if (!inside) {
                EXPECT_EQ(p[0] | p[1] | p[2], 0) << x << "," << y;
                continue;
            }
            // A blended edge pixel would count as neither colour, so the sum checked at the end
            // requires each pixel of the cells to be plain text or plain background.
            red += p[2] == 255 && p[0] == 0;
            blue += p[0] == 255 && p[2] == 0;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(red + blue, cx * cy);
}

TEST(RasterFontTest, UnderlineRunsAlongTheText)
{
    FontDescription d;
    d.height = 40;
    d.faceName = gothic;
    auto plain = RasterFont::create(d);
    d.underline = true;
    auto underlined = RasterFont::create(d);
    Canvas a(200, 60), b(200, 60);
    a.dc.selectFont(plain);
    b.dc.selectFont(underlined);
    // Spaces have no ink of their own, so whatever appears on b is the underline.
    a.dc.textOut(10, 5, "  ");
    b.dc.textOut(10, 5, "  ");
    EXPECT_TRUE(inkBox(*a.bitmap).empty());
    Box line = inkBox(*b.bitmap);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.left, 10);
    EXPECT_EQ(line.right, 10 + plain->textExtent("  ").cx - 1);
    // 5 is the top of the cell and adding the ascent gives the baseline; the line has to start
    // below it.
    EXPECT_GT(line.top, 5 + plain->metrics().ascent);
}
