// Text area canvas and styles with fixed glyphs (each glyph paints its body in
// the face colour): canvas and bounds, background, dirty rectangles, colours
// kept per character, vertical face names, and the clickable choice regions.
#include "FixedGlyphs.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"

#include <gtest/gtest.h>

using namespace stagetest;
using zolib2::ImageBARGB;
using zolib2::Rect;

namespace {

// The origin is the point of the picture that lands on the area's own (0, 0), so an origin of (10,
// 10) puts the picture's top left corner at (-10, -10).
std::shared_ptr<ImageBARGB> background(int w, int h, int originX, int originY, std::uint32_t argb)
{
    std::shared_ptr<ImageBARGB> image = ImageBARGB::create(w, h);
    image->fill(0, 0, w, h, argb);
    image->originX = originX;
    image->originY = originY;
    return image;
}

// Coordinates are those of the text area, so they are negative where the background reaches out to
// the left or above. The value has no alpha: a fill of 0x80112233 reads as 0x112233.
std::uint32_t canvasPixel(Page& page, int x, int y)
{
    return page.area->getCanvas()->getPixel(x, y);
}

TEST(TextAreaPaint, CanvasCoversTheLayoutRectangleAndTheBackground)
{
    Page page({0, 0, 100, 30});
    page.area->setBackgroundImage(background(200, 50, 10, 10, 0x80112233));
    EXPECT_EQ(page.area->getCanvasRect(), (Rect{0, 0, 100, 30})) << "only the next relayout applies it";
    page.area->relayout();
    // Rectangles are x, y, width and height. The background spans -10 to 190 across and -10 to 40
    // down, so its union with the layout rectangle {0, 0, 100, 30} is the background itself.
    EXPECT_EQ(page.area->getCanvasRect(), (Rect{-10, -10, 200, 50}));
    EXPECT_EQ(page.area->getBounds(), (Rect{-10, -10, 200, 50}));
    EXPECT_EQ(canvasPixel(page, -10, -10), 0x112233u);
    EXPECT_EQ(page.area->getCanvas()->getAlpha(-10, -10), 0x80);

    const ImageBARGB* canvas = page.area->getCanvas().get();
    page.text("あ");
    page.area->relayout();
    EXPECT_EQ(page.area->getCanvas().get(), canvas) << "an unchanged rectangle keeps the canvas";
    EXPECT_EQ(page.area->getLineCount(), 0) << "but starts an empty page";

    page.area->setLayoutRect({0, 0, 300, 30});
    page.area->relayout();
    EXPECT_EQ(page.area->getCanvasRect(), (Rect{-10, -10, 310, 50}));
    EXPECT_EQ(page.area->getBounds(), (Rect{-10, -10, 310, 50}));
}

TEST(TextAreaPaint, ClearedPartsShowTheBackgroundAgain)
{
    Page page({0, 0, 100, 30});
    page.area->setBackgroundImage(background(100, 30, 0, 0, 0xFF405060));
    page.area->relayout();
    page.area->setAlignment(2);
    page.text("あ");
    // A full-width glyph advances 20 pixels and paints 18 of them, from its second column on. One
    // glyph centred in 100 starts at 40 and paints 41 to 58.
    EXPECT_EQ(canvasPixel(page, 50, 5), 0xFFFFFFu);
    // Centred again with a second character, the first moved away from there.
    page.text("い");
    // Two glyphs start at 30 and paint 31 to 48 and 51 to 68, so x 50 is in the gap between them
    // and shows the background only if the first glyph's old place was erased.
    EXPECT_EQ(canvasPixel(page, 50, 5), 0x405060u);
    EXPECT_EQ(canvasPixel(page, 35, 5), 0xFFFFFFu);
    page.area->clearPage();
    EXPECT_EQ(canvasPixel(page, 35, 5), 0x405060u);
    EXPECT_EQ(page.area->getLineCount(), 0);
}

TEST(TextAreaPaint, EachPlacedItemRepaintsWhatItChanged)
{
    Page page({0, 0, 100, 60});
    page.root.dirty.clear();
    page.text("あ");
    EXPECT_EQ(page.root.dirty, (std::vector<Rect>{{1, 0, 18, 20}}));

    // A line laid out again repaints its whole band, also when the next text
    // goes to a new line.
    page.root.dirty.clear();
    page.area->setAlignment(2);
    EXPECT_EQ(page.root.dirty, (std::vector<Rect>{{0, 0, 100, 20}}));
    page.root.dirty.clear();
    // The second glyph shifts the first from 40 to 30, so the old place has to be repainted
    // together with the new one; the band spans the layout width.
    page.text("い");
    EXPECT_EQ(page.root.dirty, (std::vector<Rect>{{0, 0, 100, 20}}));

    page.root.dirty.clear();
    page.area->clearPage();
    EXPECT_EQ(page.root.dirty, (std::vector<Rect>{{0, 0, 100, 60}}));
}

TEST(TextAreaPaint, CharactersKeepTheColourTheyWereMadeWith)
{
    Page page;
    // The test depends on centring: the second character forces the first to be drawn again at a
    // time when the face colour is already red.
    page.area->setAlignment(2);
    page.text("あ");
    page.area->setFaceColor(0xFF0000);
    page.text("い");
    // The first one was drawn again (centred) after the change.
    EXPECT_EQ(canvasPixel(page, 35, 5), 0xFFFFFFu);
    EXPECT_EQ(canvasPixel(page, 55, 5), 0xFF0000u);
    EXPECT_EQ(page.area->getFaceColor(), 0xFF0000u);
}

TEST(TextAreaPaint, VerticalWritingUsesTheVerticalFormOfJapaneseFaces)
{
    // Fifteen two-byte characters fill exactly the 30 bytes that are kept of a name, so the cut
    // falls between characters and the added a is the byte that goes.
    std::string longFace(30, '\0');
    for (int i = 0; i < 15; ++i)
        longFace.replace(static_cast<std::size_t>(2 * i), 2, sjis("あ"));
    struct Case {
        const char* name;
        std::string face;
        bool vertical;
        std::string applied;
    };
    const Case cases[] = {
        {"the default face", sjis("ＭＳ Ｐゴシック"), true, sjis("@ＭＳ Ｐゴシック")},
        {"horizontal writing", sjis("ＭＳ Ｐゴシック"), false, sjis("ＭＳ Ｐゴシック")},
        {"an ASCII face", "Arial", true, "Arial"},
        {"31 bytes: 30 are kept", longFace + "a", true, "@" + longFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.area->setVertical(c.vertical);
        LogFont font = *page.area->getFont();
        font.setFace(c.face);
        page.area->setFont(font);
        const LogFont& applied = page.glyphs->fonts.back();
        EXPECT_EQ(std::string(applied.face()), c.applied);
        // The vertical flag follows the writing direction alone: Arial gets it too, without the @
        // in its name.
        EXPECT_EQ(applied.vertical, c.vertical ? 1 : 0);
        EXPECT_EQ(std::string(page.area->getFont()->face()), std::string(c.face))
            << "the style keeps its name";
    }
}

TEST(TextAreaPaint, AChoiceThatWrapsIsOneRegionWithARectanglePerLine)
{
    Page page;
    page.text("あいう");
    int id = page.area->addChoiceText(sjis("えおかき"));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(page.lineTexts(), (std::vector<std::string>{"あいうえお", "かき"}));
    // Three glyphs of 20 pixels come first, so the choice starts at 60 and its painted part at 61.
    // Two of its characters fit before 100; the other two go to the second line at y 24.
    EXPECT_EQ(page.area->hitTestRegion(65, 5), 1);
    EXPECT_EQ(page.area->hitTestRegion(38, 43), 1);
    // Right and bottom edges are exclusive: {1, 24, 38, 20} ends before x 39 and y 44.
    EXPECT_EQ(page.area->hitTestRegion(39, 43), -1);
    EXPECT_EQ(page.area->hitTestRegion(30, 5), -1) << "text before the choice";
    EXPECT_EQ(page.area->getRegions()[0].rects, (std::vector<Rect>{{61, 0, 38, 20}, {1, 24, 38, 20}}));

    EXPECT_EQ(page.area->addChoiceText(sjis("く")), 2);
    EXPECT_EQ(page.area->addChoiceText(""), -1);
    EXPECT_EQ(page.area->getRegions().size(), 2u);
    EXPECT_EQ(page.area->hitTestRegion(45, 30), 2);
}

TEST(TextAreaPaint, RegionIdsGrowAcrossPagesAndWrapToOneOnlyAfterTheLast)
{
    Page page({0, 0, 4000, 20});
    page.area->addChoiceText("a");
    page.area->clearPage();
    EXPECT_EQ(page.area->addChoiceText("a"), 2);
    page.area->setRegionHighlight(1, true);
    EXPECT_FALSE(page.area->getRegions()[0].highlighted) << "an id from an earlier page addresses nothing";
    // Base plus count is the id the next choice gets, because the base is the id of the page's
    // first region. Clearing at 400 regions keeps the page small and leaves the sum as it was,
    // since the base takes over the count.
    while (page.area->getRegionIdBase() + static_cast<int>(page.area->getRegions().size()) < 0xFFFF) {
        page.area->addChoiceText("a");
        if (page.area->getRegions().size() == 400)
            page.area->clearPage();
    }
    EXPECT_EQ(page.area->addChoiceText("a"), 0xFFFF);
    page.area->clearPage();
    EXPECT_EQ(page.area->getRegionIdBase(), 1);
    EXPECT_EQ(page.area->addChoiceText("a"), 1);
}

TEST(TextAreaPaint, HighlightingInvertsThePictureUnderTheRegion)
{
    Page page({0, 0, 100, 50});
    page.area->setBackgroundImage(background(100, 50, 0, 0, 0xFF102030));
    page.area->relayout();
    page.text("あ");
    int id = page.area->addChoiceText(sjis("いう"));
    page.root.dirty.clear();
    page.area->setRegionHighlight(id, true);
    EXPECT_EQ(page.root.dirty, (std::vector<Rect>{{21, 0, 38, 20}}));

    auto target = zolib2::ImageBRGB::create(100, 50);
    page.area->paint(*target);
    // Inversion flips each colour channel: white becomes 0x000000 and 0x102030 becomes 0xEFDFCF.
    // The region covers 21 to 58, so x 39, between its glyphs, is inverted while x 5 is not.
    EXPECT_EQ(target->getPixel(25, 5), 0x000000u) << "a glyph";
    EXPECT_EQ(target->getPixel(39, 5), 0xEFDFCFu) << "the background between glyphs";
    EXPECT_EQ(target->getPixel(5, 5), 0xFFFFFFu) << "text outside the region";
    EXPECT_EQ(target->getPixel(25, 30), 0x102030u);

    page.root.dirty.clear();
    // Neither setting the same state again nor naming an id without a region asks for a repaint.
    page.area->setRegionHighlight(id, true);
    page.area->setRegionHighlight(id + 1, true);
    EXPECT_TRUE(page.root.dirty.empty());
    page.area->setRegionHighlight(id, false);
    EXPECT_EQ(page.root.dirty.size(), 1u);
    page.area->paint(*target);
    EXPECT_EQ(target->getPixel(39, 5), 0x102030u);
}

} // namespace
