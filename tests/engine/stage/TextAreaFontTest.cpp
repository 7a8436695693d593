// The text area with the system fonts: lines laid out again and again (centred,
// justified) must end up with exactly the pixels of each glyph drawn once, by
// a plain generator, where its item finally stands.
#include "FixedGlyphs.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/text/CharacterGenerator2.h"
#include "engine/stage/TextArea.h"
#include "engine/stage/TextAreaCharacter.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace stagetest;
using zolib2::CharacterGenerator2;
using zolib2::ImageBARGB;

namespace {

// An area redraws its lines while text comes in, whereas drawnOnce() draws each finished character
// a single time into an empty canvas. The test feeds text that wraps, takes the final item
// positions for the second drawing, and compares the two canvases pixel by pixel. Pixels left
// behind at an old place, or a soft glyph edge blended twice, would make them differ.
struct FontCase {
    const char* name;
    bool vertical;
    int alignment;
    int edgeMode;
    std::uint32_t secondFaceColor;
};

// Draws every character item of the area once with a plain generator into a
// canvas like the area's.
std::unique_ptr<ImageBARGB> drawnOnce(const qor::TextArea& area, const FontCase& c)
{
    const zolib2::Rect& rect = area.getCanvasRect();
    std::unique_ptr<ImageBARGB> canvas = ImageBARGB::create(rect.width, rect.height);
    // Shifts the origin so that a position in the area's coordinates falls on the same pixel in
    // both canvases.
    canvas->originX = -rect.x;
    canvas->originY = -rect.y;
    CharacterGenerator2 generator(64, 64, 4);
    LogFont font = *area.getFont();
    font.vertical = c.vertical;
    // On Windows a face name with "@" in front selects the font's variant with glyphs turned for
    // vertical text. font is a copy, so the area's own font is unchanged.
    if (c.vertical)
        font.setFace("@" + std::string(font.face()));
    generator.setLogFont(font);
    generator.setEdgeColor(area.getEdgeColor());
    for (const auto& line : area.getLines())
        for (const auto& item : line->items) {
            // Items that are not characters give null here and are passed over.
            auto* character = dynamic_cast<const qor::TextAreaCharacter*>(item.get());
            if (!character)
                continue;
            // Taken from each item, because the text changes its face colour halfway.
            generator.setFaceColor(character->getStyle().faceColor);
            zolib2::Rect box = item->getRect();
            // An item's box starts behind the glyph's leading bearing, but drawChar wants the pen
            // position before it. The bearing runs along the line, so it comes off y in a column
            // and off x in a row.
            int a = item->getAdvance().a;
            if (c.vertical)
                generator.drawChar(*canvas, box.x, box.y - a, character->getCode(), nullptr);
            else
                generator.drawChar(*canvas, box.x - a, box.y, character->getCode(), nullptr);
        }
    return canvas;
}

TEST(TextAreaFont, LinesLaidOutAgainKeepThePixelsOfGlyphsDrawnOnce)
{
    const FontCase cases[] = {
        {"centred", false, 2, 0, 0xFFFFFF},
        {"left-aligned, with an outline and a colour change", false, 0, 2, 0x40C0FF},
        {"vertical columns, end-aligned", true, 1, 1, 0xFFFFFF},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        qor::TextArea area;
        area.setLayoutRect({0, 0, 240, 160});
        area.relayout();
        area.setVertical(c.vertical);
        LogFont font = *area.getFont();
        font.edgeMode = c.edgeMode;
        area.setFont(font);
        area.setEdgeColor(0x202020);
        area.setAlignment(c.alignment);
        area.addString(sjis("今日は。いい天気。ですね。学校へ。行き。ます！").c_str());
        area.setFaceColor(c.secondFaceColor);
        area.addString(sjis("「テスト」あ。い。う。え。お、か。き。く。け。こ。").c_str());
        // Counts the lines with alignment 3, which a wrap gives to a line it took characters from.
        // Without one, the case would not have tested a line laid out again.
        int wrapped = 0;
        for (int i = 0; i < area.getLineCount(); ++i)
            wrapped += area.getLineAlignment(i) == 3;
        ASSERT_GE(wrapped, 1) << "a line justified after characters moved on";

        std::unique_ptr<ImageBARGB> expected = drawnOnce(area, c);
        const ImageBARGB& canvas = *area.getCanvas();
        ASSERT_EQ(canvas.width, expected->width);
        int differing = 0, painted = 0;
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) {
                const std::uint8_t* got = canvas.pixelAddress(x, y);
                differing += std::memcmp(got, expected->pixelAddress(x, y), 4) != 0;
                // Counts pixels with some alpha, so that two blank canvases cannot pass as equal.
                painted += got[3] != 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(painted, 1000);
    }
}

} // namespace
