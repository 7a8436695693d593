// Laying text out into a rectangle: wrapping at the far edge, line feeds, vertical columns, and
// glyphs too long for any line.
#include "GlyphTestModel.h"

#include "baselib/text/CharacterGenerator2.h"
#include "baselib/text/TextFlowCursor.h"

#include <gtest/gtest.h>

using namespace zolib2;
using namespace glyphtest;

namespace {

// Full-width A, B, C.
const char* const abc = "\x82\x60\x82\x61\x82\x62";

// One generator and a 200x200 target for a single direction of writing. The advance is the sum of
// the three parts reported for full-width A, and the tests use it as the unit for their
// rectangles.
struct Flow {
    explicit Flow(bool vertical) : target(image(200, 200))
    {
        generator.setLogFont(logFont(vertical ? verticalGothic : gothic, 16, 0, vertical));
        generator.setFaceColor(0xFFFFFF);
        // getGlyphAdvance takes no character code, so the metrics of the wanted glyph have to be
        // loaded before it is called.
        generator.loadGlyphMetrics(0x8260);
        auto [a, b, c] = generator.getGlyphAdvance();
        advance = a + b + c;
    }
    CharacterGenerator2 generator{32, 32, 4};
    std::unique_ptr<ImageBRGB> target;
    int advance = 0;
};

} // namespace

TEST(TextFlowCursorTest, WrapsBeforeTheGlyphThatPassesTheFarEdge)
{
    for (bool vertical : {false, true}) {
        Flow flow(vertical);
        TextFlowCursor cursor;
        // Room for two glyphs and a half.
        TextFlowCursor::Rect rect{40, 30, flow.advance * 5 / 2, flow.advance * 5 / 2};
        cursor.init(flow.target.get(), &flow.generator, 2, rect);
        // Vertical columns start at the right edge and proceed to the left, so the first pen
        // position is x + width.
        EXPECT_EQ(cursor.penX, vertical ? 40 + rect.width : 40);
        EXPECT_EQ(cursor.penY, 30);
        // putRun returns at the wrap with the third glyph still undrawn: two glyphs of two bytes
        // make abc + 4. The pen already stands at the start of the next line, one line height plus
        // the spacing of 2 further on.
        const char* rest = cursor.putRun(abc);
        EXPECT_EQ(rest, abc + 4);
        int step = flow.generator.lineHeight + 2;
        EXPECT_EQ(cursor.penX, vertical ? 40 + rect.width - step : 40);
        EXPECT_EQ(cursor.penY, vertical ? 30 : 30 + step);
        rest = cursor.putRun(rest);
        EXPECT_EQ(*rest, '\0');

        // What was drawn: two glyphs on the first line, the third at the start of the next.
        auto expected = image(200, 200);
        // The expected picture comes from the same generator, called directly, so a difference can
        // lie in the placing of glyphs and not in their shapes.
        int x = cursor.rect.x + (vertical ? rect.width : 0), y = 30;
        for (int i = 0; i < 2; ++i)
            flow.generator.drawChar(*expected, vertical ? x : x + i * flow.advance,
                                    vertical ? y + i * flow.advance : y, 0x8260 + i, nullptr);
        flow.generator.drawChar(*expected, vertical ? x - step : x, vertical ? y : y + step, 0x8262, nullptr);
        EXPECT_EQ(pixels(*flow.target), pixels(*expected)) << vertical;
    }
}

TEST(TextFlowCursorTest, ALineFeedEndsTheRun)
{
    Flow flow(false);
    TextFlowCursor cursor;
    cursor.init(flow.target.get(), &flow.generator, 0, {0, 0, 150, 150});
    const char* text = "A\nB";
    // The line feed is consumed with the A, so the rest begins at B and the pen is back at the
    // left, one line down.
    EXPECT_EQ(cursor.putRun(text), text + 2);
    EXPECT_EQ(cursor.penX, 0);
    EXPECT_EQ(cursor.penY, flow.generator.lineHeight);
}

TEST(TextFlowCursorTest, AGlyphLongerThanTheRectangleIsDrawnAtTheLineStartAndPassed)
{
    for (bool vertical : {false, true}) {
        Flow flow(vertical);
        TextFlowCursor cursor;
        // Half an advance holds no glyph at all. If such a glyph were wrapped even at the start of
        // a line, putAll would make no progress.
        TextFlowCursor::Rect rect{100, 10, flow.advance / 2, flow.advance / 2};
        cursor.init(flow.target.get(), &flow.generator, 0, rect);
        cursor.putAll(abc);
        int step = flow.generator.lineHeight;
        flow.generator.loadGlyphMetrics(0x8262);
        auto [a, b, c] = flow.generator.getGlyphAdvance();
        // Each glyph took a line of its own; the pen stands after the last one.
        EXPECT_EQ(cursor.penX, vertical ? 100 + rect.width - 2 * step : 100 + a + b + c);
        EXPECT_EQ(cursor.penY, vertical ? 10 + a + b + c : 10 + 2 * step);
    }
}

TEST(TextFlowCursorTest, PutAllEndsAtALeadByteBeforeTheTerminator)
{
    Flow flow(false);
    TextFlowCursor cursor;
    cursor.init(flow.target.get(), &flow.generator, 0, {0, 0, 150, 150});
    // Taking the terminator as the trail byte would carry the reading past the end of this array.
    // The half character is dropped and the pen moves by the A alone.
    std::vector<char> text = {'A', '\x82', '\0'};
    cursor.putAll(text.data());
    flow.generator.loadGlyphMetrics('A');
    auto [a, b, c] = flow.generator.getGlyphAdvance();
    EXPECT_EQ(cursor.penX, a + b + c);
}
