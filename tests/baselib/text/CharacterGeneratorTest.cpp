// The whole-run generator: cell sizes, spaces, runs against a plain model, clamping and text ends.
#include "GlyphTestModel.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/Surface.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/text/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zolib2;
using namespace glyphtest;

namespace {

// The edge mode must be set before fontSizeFor, because it changes the answer: an 8x16 cell asks
// for a 32x64 font without an edge and 24x56 with one. Font::create takes the height before the
// width, the reverse of TextSize.
std::unique_ptr<CharacterGenerator> makeGenerator(int w, int h, int edgeMode, int cellW = 8, int cellH = 16)
{
    auto g = std::make_unique<CharacterGenerator>(w, h, 4);
    g->setEdgeMode(edgeMode);
    TextSize size = g->fontSizeFor(cellW, cellH);
    auto font = std::make_shared<Font>();
    EXPECT_TRUE(font->create(gothic, size.height, size.width));
    g->setFont(font);
    g->setFaceColor(0xFFFFFF);
    g->setEdgeColor(0x0000FF);
    return g;
}

} // namespace

TEST(CharacterGeneratorTest, KAndCellSizes)
{
    // A request for 3 is raised to 4, so k is 1, 2 or 4 for the three values tried here.
    EXPECT_EQ(CharacterGenerator(8, 8, 1).k, 1);
    EXPECT_EQ(CharacterGenerator(8, 8, 2).k, 2);
    EXPECT_EQ(CharacterGenerator(8, 8, 3).k, 4);
    for (int edgeMode : {0, 1, 2}) {
        auto g = makeGenerator(256, 16, edgeMode);
        // An edge takes 2 pixels off the cell in both directions before k is applied: (8 - 2) * 4
        // = 24 and (16 - 2) * 4 = 56.
        EXPECT_EQ(g->fontSizeFor(8, 16), edgeMode ? (TextSize{24, 56}) : (TextSize{32, 64}));
        int pad = edgeMode ? 2 : 0;
        // The way back from font to cell rounds up and adds the same 2 pixels. An empty string
        // still measures one cell high.
        EXPECT_EQ(g->cellWidth, static_cast<int>(std::ceil(g->metrics.aveCharWidth / 4.0)) + pad);
        EXPECT_EQ(g->cellHeight, static_cast<int>(std::ceil(g->metrics.height / 4.0)) + pad);
        EXPECT_EQ(g->measureString("", 0), (TextSize{0, g->cellHeight}));
    }
    struct Case {
        int k, edgeMode, w, h;
        TextSize expected;
    };
    // What is left after the edge is held at 0: a 1x2 cell in mode 1 gives -1 and 0, so {0, 0}.
    // With k = 2, 8x16 gives 6 * 2 and 14 * 2. Mode 5 is sized as if it had no edge.
    const Case cases[] = {{4, 0, 0, 16, {0, 64}}, {4, 0, -3, 16, {0, 64}}, {4, 1, 1, 2, {0, 0}},
                          {4, 2, 0, 16, {0, 56}}, {2, 1, 8, 16, {12, 28}}, {4, 5, 8, 16, {32, 64}}};
    for (const Case& c : cases) {
        CharacterGenerator g(16, 16, c.k);
        g.setEdgeMode(c.edgeMode);
        EXPECT_EQ(g.fontSizeFor(c.w, c.h), c.expected)
            << c.k << " " << c.edgeMode << " " << c.w << "x" << c.h;
    }
}

TEST(CharacterGeneratorTest, ASpaceIsMeasuredAndNotDrawn)
{
    auto g = makeGenerator(256, 16, 1);
    auto target = image(40, 30, 0x102030);
    // Neither the white face nor the red or blue of an edge may touch the background, yet the
    // returned size must match the measured one. A width above 2 shows that the space's own
    // advance counts beyond the edge padding.
    TextSize size = g->drawChar(*target, 4, 4, " ");
    EXPECT_EQ(size, g->measureChars(" "));
    EXPECT_GT(size.width, 2);
    for (std::uint32_t p : pixels(*target))
        EXPECT_EQ(p, 0x102030u);
}

TEST(CharacterGeneratorTest, RunsMatchThePlainModel)
{
    for (int edgeMode : {0, 1, 2}) {
        auto g = makeGenerator(64, 20, edgeMode);
        // Two single-byte characters and one double-byte character in one run.
        const char* text = "Ag\x82\xa0";
        auto target = image(90, 40);
        g->renderString(text);
        g->drawRendered(*target, 5, 6);
        platform::TextSize extent;
        g->canvas->dc->getTextExtent(text, extent);
        // Canvas units are rounded up to whole pixels, so an extent of 33 gives (33 + 3) / 4 = 9.
        int w = (extent.cx + 3) / 4, h = (extent.cy + 3) / 4;
        ASSERT_EQ(g->renderedWidth, w);
        ASSERT_EQ(g->renderedHeight, h);
        std::vector<int> alpha = coverage(g->canvas->font->handle, text, 0, 0, 4, w, h);
        Picture model(90, 40);
        // Mode 1 puts one copy of the mask 2 pixels right of and below the face, at (7, 8) for a
        // run at (5, 6). It goes down first, so the face covers it.
        if (edgeMode == 1)
            model.blend(alpha, w, h, 7, 8, 0x0000FF);
        // Mode 2 puts four copies around a face moved to (6, 7): left, right, above and below.
        // Blending truncates and the copies overlap, so their order can change the result and has
        // to match the generator's.
        if (edgeMode == 2)
            for (auto [dx, dy] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 2}})
                model.blend(alpha, w, h, 5 + dx, 6 + dy, 0x0000FF);
        model.blend(alpha, w, h, edgeMode == 2 ? 6 : 5, edgeMode == 2 ? 7 : 6, 0xFFFFFF);
        EXPECT_EQ(pixels(*target), model.pixels) << "edge mode " << edgeMode;
    }
}

TEST(CharacterGeneratorTest, RunsAreCutToTheGeneratorSize)
{
    auto g = makeGenerator(20, 10, 0);
    // Five double-byte characters are both wider than 20 and, at a cell height near 16, higher
    // than 10.
    g->renderString("\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0");
    EXPECT_EQ(g->renderedWidth, 20);
    EXPECT_EQ(g->renderedHeight, 10);
    g->renderString("");
    EXPECT_EQ(g->renderedWidth, 0);
    g->renderString(nullptr);
    EXPECT_EQ(g->renderedHeight, 0);
    // A text with no advance (a lead byte alone) still has the height of its cell.
    g->renderString("\x82");
    EXPECT_EQ(g->renderedWidth, 0);
    EXPECT_EQ(g->renderedHeight, std::min(10, (g->metrics.height + 3) / 4));
}

TEST(CharacterGeneratorTest, DrawStringAdvancesAndEndsAtAnInvalidTrailByte)
{
    auto g = makeGenerator(64, 20, 0);
    auto drawn = image(120, 60), expected = image(120, 60);
    // The literal is split because a hex escape takes in as many hex digits as follow, and C is
    // one of them. 0x7F cannot follow the lead byte 0x81, so drawing ends after B and C never
    // appears.
    g->drawString(*drawn, 3, 2,
                  "A\x82\xa0\nB\x81\x7F"
                  "C",
                  1);
    TextSize a = g->drawChar(*expected, 3, 2, "A");
    g->drawChar(*expected, 3 + a.width, 2, "\x82\xa0");
    g->drawChar(*expected, 3, 2 + g->cellHeight + 1, "B");
    EXPECT_EQ(pixels(*drawn), pixels(*expected));
    TextSize measured = g->measureString("A\x82\xa0\nB\x81\x7F"
                                         "C",
                                         1);
    // The width is that of the wider line. The spacing of 1 counts between the two lines and not
    // after the last.
    EXPECT_EQ(measured.width, g->measureChars("A").width + g->measureChars("\x82\xa0").width);
    EXPECT_EQ(measured.height, 2 * g->cellHeight + 1);
}
