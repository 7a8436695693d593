// Text area layout with fixed glyph metrics (base characters 20 pixels, ruby
// 10, lines 100 long unless a case says otherwise): line breaks and their
// rules, rubies, tabs, indents, alignment and justification, item alignment,
// vertical columns, empty lines and the position queries.
#include "FixedGlyphs.h"

#include "engine/stage/TextAreaRuby.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace stagetest;
using qor::TextArea;
using zolib2::Rect;

namespace {

// The tests feed text and settings to a Page, which holds a text area with a fixed-size glyph
// generator, and compare the resulting lines and item boxes with positions worked out by hand. A
// full-width character advances 20 pixels, 1 before its box, 18 in it and 1 behind, so boxes in an
// unshifted line start at 1, 21, 41. Settings made before the text shape it as it comes in, while
// changing the alignment also moves the line already there.
struct LayoutCase {
    const char* name;
    std::function<void(Page&)> feed;
    // The expected lines as text, with a number in brackets for a gap or indent of that many
    // pixels.
    std::vector<std::string> lines;
    // Where each item's box starts; empty: not checked.
    std::vector<std::vector<int>> along;
    int width = 100;
};

// In a justified line the free pixels are shared among the gaps and the remainder goes to the
// first ones. "あいうえ" is 80 long and leaves 20 for three gaps, 7, 7 and 6, so the boxes start at 1,
// 28, 55 and 81.
TEST(TextAreaLayout, LinesBreakAndAlignAsTheRulesSay)
{
    const LayoutCase cases[] = {
        {"a character that exactly fills the line stays on it",
         [](Page& p) { p.text("あいうえお"); },
         {"あいうえお"},
         {{1, 21, 41, 61, 81}}},
        {"the next one starts a new line; the full line keeps its alignment",
         [](Page& p) { p.text("あいうえおか"); },
         {"あいうえお", "か"},
         {{1, 21, 41, 61, 81}, {1}}},
        {"a full stop takes the character before it along; the old line is justified, the first gaps one "
         "pixel wider",
         [](Page& p) { p.text("あいうえお。"); },
         {"あいうえ", "お。"},
         {{1, 28, 55, 81}, {1, 21}}},
        {"an opening bracket at the end moves with the character that did not fit",
         [](Page& p) { p.text("あいうえ「か"); },
         {"あいうえ", "「か"},
         {{1, 28, 55, 81}, {1, 21}}},
        {"characters that would take less than half the line move",
         [](Page& p) { p.text("あいう「「か"); },
         {"あいう", "「「か"},
         {{1, 41, 81}, {1, 21, 41}}},
        {"half the line or more stays: the incoming character starts the next line alone",
         [](Page& p) { p.text("ああ(((((か"); },
         {"ああ(((((", "か"},
         {{1, 21, 40, 50, 60, 70, 80}, {1}}},
        {"a run that may not be parted anywhere stays and the character moves alone",
         [](Page& p) { p.text("あ。。。。。"); },
         {"あ。。。。", "。"},
         {{1, 21, 41, 61, 81}, {1}}},
        {"a ruby group is never split by a break",
         [](Page& p) {
             // These three and the group fill the line exactly. The full stop must not start a
             // line, so it pulls down the character before it, and with that the whole group.
             p.text("あいう");
             p.ruby("漢字", "かんじ");
             p.text("。");
         },
         {"あいう", "漢字。"},
         {{1, 41, 81}, {1, 21, 41}}},
        {"a ruby group that does not fit moves whole",
         [](Page& p) {
             // 80 and 40 are more than 100, so the group starts a new line. No character was taken
             // from the old line, and it stays left-aligned.
             p.text("あいうえ");
             p.ruby("漢字", "かんじ");
         },
         {"あいうえ", "漢字"},
         {{1, 21, 41, 61}, {1, 21}}},
        {"tab stops are searched in the order added, only within the line",
         [](Page& p) {
             // From 20 the first stop added that lies ahead is 50, a gap of 30. From 70 it is 120,
             // a gap of 50. From 140 only 300 is ahead, outside the line of 200, so the last tab
             // does nothing.
             for (int stop : {50, 30, 120, 300})
                 p.area->addTabStop(stop);
             p.text("あ");
             p.area->tab();
             p.text("い");
             p.area->tab();
             p.text("う");
             p.area->tab();
             p.text("え");
         },
         {"あ[30]い[50]うえ"},
         {{1, 20, 51, 70, 121, 141}},
         200},
        {"advancing moves forward only",
         [](Page& p) {
             // The pen stands at 20 after this character. Going to 50 leaves a gap of 30, and
             // going back to 10 is ignored.
             p.text("あ");
             p.area->advanceTo(50);
             p.area->advanceTo(10);
             p.text("い");
         },
         {"あ[30]い"},
         {{1, 20, 51}}},
        {"every new line starts with the indent",
         [](Page& p) {
             // The indent uses up room: 10 and four characters make 90, so the fifth no longer
             // fits.
             p.area->setIndent(10);
             p.text("あいうえおか");
         },
         {"[10]あいうえ", "[10]おか"},
         {{0, 11, 31, 51, 71}, {0, 11, 31}}},
        {"end alignment",
         [](Page& p) {
             p.area->setAlignment(1);
             p.text("あいう");
         },
         {"あいう"},
         {{41, 61, 81}}},
        {"centred",
         [](Page& p) {
             p.area->setAlignment(2);
             p.text("あいう");
         },
         {"あいう"},
         {{21, 41, 61}}},
        {"justified spreads the free extent over the gaps",
         [](Page& p) {
             // 40 pixels are free for two gaps, so each grows by 20.
             p.area->setAlignment(3);
             p.text("あいう");
         },
         {"あいう"},
         {{1, 41, 81}}},
        {"changing the alignment lays the current line out again",
         [](Page& p) {
             p.text("あいう");
             p.area->setAlignment(1);
         },
         {"あいう"},
         {{41, 61, 81}}},
        {"a wrapped line takes the wrap alignment",
         [](Page& p) {
             // Only the line that lost characters to the wrap is centred: its 20 free pixels put
             // 10 in front. The new line keeps the area's own alignment.
             p.area->setWrapAlignment(2);
             p.text("あいうえお。");
         },
         {"あいうえ", "お。"},
         {{11, 31, 51, 71}, {1, 21}}},
        {"control codes other than line feeds are skipped",
         [](Page& p) { p.area->addString(sjis("あ\tい\nう\x01").c_str()); },
         {"あい", "う"},
         {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Page page({0, 0, c.width, 200});
        c.feed(page);
        EXPECT_EQ(page.lineTexts(), c.lines);
        if (!c.along.empty()) {
            EXPECT_EQ(page.along(), c.along);
        }
    }
}

// A single base character gets half of the extra width on either side. With several, the extra
// goes between them and the outer ones keep to the edges. The half-width "a" adds 5 to the third
// reading, which makes the extra odd and shows that the first gap gets the larger share.
TEST(TextAreaLayout, RubyWiderThanItsBaseWidensTheBase)
{
    struct Case {
        const char* base;
        const char* reading;
        std::vector<int> along;
        int total;
    };
    const Case cases[] = {
        {"字", "じじじ", {6}, 30},                      // 5 before, 5 after
        {"漢字", "かんじかん", {1, 31}, 50},            // 10 after the first
        {"漢字漢", "かんじかんじかa", {1, 29, 56}, 75}, // 15 over 2 gaps: 8 and 7
        {"漢字", "か", {1, 21}, 40},                    // narrower: the base stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        Page page;
        page.ruby(c.base, c.reading);
        EXPECT_EQ(page.along().at(0), c.along);
        EXPECT_EQ(page.area->getCurrentLineExtent(), c.total);
    }
}

// The group is 40 wide and a ruby character 10. The spare width is shared among the ruby
// characters and each share is split around its character, the larger half in front: with 2
// before, 1 behind and 1 left over, "かんじ" starts at 2, 16 and 29.
TEST(TextAreaLayout, RubyIsDrawnOverItsGroupSpreadWhenNarrower)
{
    struct Case {
        const char* reading;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {"じ", {15}},            // 30 spare: half of it before
        {"かん", {5, 25}},       // 10 spare each: 5 before, 5 after
        {"かんじ", {2, 16, 29}}, // 10 over 3: 3 each (2 before, 1 after), 1 more after the first
        {"かんじかん", {0, 10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        Page page({0, 0, 200, 100});
        page.glyphs->draws.clear();
        page.ruby("漢字", c.reading);
        std::vector<int> xs;
        int rubyY = -1;
        // The base characters are drawn by the same generator, so they are filtered out by their
        // codes.
        for (const auto& d : page.glyphs->draws)
            if (d.code != code("漢") && d.code != code("字")) {
                xs.push_back(d.x);
                rubyY = d.y;
            }
        EXPECT_EQ(xs, c.xs);
        // The ruby sits on the line's top, the base under it.
        EXPECT_EQ(rubyY, 0);
        // The base lies below the 10 pixels of the ruby.
        EXPECT_EQ(page.area->getLines()[0]->items[0]->getRect().y, 10);
    }
}

TEST(TextAreaLayout, RubyWidthCountsNegativeOuterBearings)
{
    Page page;
    // The numbers are the space before the glyph, its width and the space behind: -2 + 6 + 1
    // advances by 5 and 1 + 6 - 3 by 4. A negative space lets the glyph reach outside its advance,
    // which matters only at the two ends of the ruby.
    page.glyphs->overrides[code("Ａ")] = {-2, 6, 1};
    page.glyphs->overrides[code("Ｂ")] = {1, 6, -3};
    qor::TextAreaStyle style{std::make_shared<const LogFont>(*page.area->getRubyFont()), 0, 0};
    qor::TextAreaRuby ruby(sjis("ＡＢ"), style, *page.area);
    // 5 + 4, plus the 2 before the first glyph and the 3 after the last.
    EXPECT_EQ(ruby.getWidth(), 14);
    EXPECT_EQ(ruby.getCount(), 2);
}

// The small character is 10 high in a line of 20. Alignment 0 leaves it at the top, 1 puts half of
// the 10 free pixels above it, and 3 puts it at the bottom.
TEST(TextAreaLayout, ItemsOfDifferentSizesMeetAsTheItemAlignmentSays)
{
    // (small y, big y): small first, so the big one grows the line and it is laid out again.
    const std::pair<int, int> expected[] = {{0, 0}, {5, 0}, {8, 0}, {10, 0}};
    for (int alignment = 0; alignment < 4; ++alignment) {
        SCOPED_TRACE(alignment);
        Page page;
        LogFont big = *page.area->getFont(), small = big;
        small.height = 10;
        page.area->setItemAlignment(alignment);
        page.area->setFont(small);
        page.text("あ");
        page.area->setFont(big);
        page.text("い");
        const auto& items = page.line(0).items;
        EXPECT_EQ(items[0]->getRect().y, expected[alignment].first);
        EXPECT_EQ(items[1]->getRect().y, expected[alignment].second);
        EXPECT_EQ(page.line(0).height, 20);
    }
}

// A left-aligned line only grows at its end, so three characters take three draws. Centred, each
// new character shifts those before it and the whole line is drawn again: 1 + 2 + 3 = 6.
TEST(TextAreaLayout, LeftAlignedTextIsDrawnOnceOtherAlignmentsPlaceTheLineAgain)
{
    for (int alignment : {0, 2}) {
        Page page;
        page.area->setAlignment(alignment);
        page.glyphs->draws.clear();
        page.text("あいう");
        EXPECT_EQ(page.glyphs->draws.size(), alignment == 0 ? 3u : 6u) << alignment;
    }
}

// The first column stands at the right edge, at 100 - 20 = 80, and the bearing of 1 now shows in
// y.
TEST(TextAreaLayout, VerticalColumnsRunRightToLeft)
{
    Page page({0, 0, 100, 100});
    page.area->setVertical(true);
    page.text("あい\nう");
    EXPECT_EQ(page.line(0).items[0]->getRect(), (Rect{80, 1, 20, 18}));
    EXPECT_EQ(page.line(0).items[1]->getRect(), (Rect{80, 21, 20, 18}));
    // One column to the left: line spacing 4 plus the column's 20.
    EXPECT_EQ(page.line(1).items[0]->getRect(), (Rect{56, 1, 20, 18}));
    EXPECT_EQ(page.area->getLineAcrossOffset(1), 24);
    // There is no third line yet; the answer is where it would start, two steps of 24.
    EXPECT_EQ(page.area->getLineAcrossOffset(2), 48);
    EXPECT_TRUE(page.glyphs->fonts.back().vertical);

    // Columns break at the rectangle's height.
    page.area->clearPage();
    page.text("あいうえおか");
    EXPECT_EQ(page.lineTexts(), (std::vector<std::string>{"あいうえお", "か"}));
    EXPECT_EQ(page.line(1).items[0]->getRect(), (Rect{56, 1, 20, 18}));
}

TEST(TextAreaLayout, AnEmptyLineAdvancesByItsMinimumExtentOrTheBaseLineHeight)
{
    struct Case {
        int minAscent;
        int minDescent;
        int secondLineY;
    };
    // With both minimums 0 the empty line counts as 20 high, and the spacing of 4 makes 24. With 3
    // and 5 it is only 8 high, which makes 12.
    for (const Case& c : {Case{0, 0, 24}, Case{3, 5, 12}}) {
        Page page;
        page.area->setMinAscent(c.minAscent);
        page.area->setMinDescent(c.minDescent);
        page.area->newLine();
        page.area->newLine();
        EXPECT_EQ(page.line(1).y, c.secondLineY);
    }

    // The ruby font drew last, yet a blank line is as high as the base font's line.
    Page page;
    page.ruby("漢", "かん");
    page.area->newLine();
    page.area->newLine();
    page.text("あ");
    // The ruby line is 10 + 20 = 30 high. The blank line after it takes the base font's 20, not
    // the ruby font's 10.
    EXPECT_EQ(page.line(1).y, 30 + 4);
    EXPECT_EQ(page.line(2).y, 34 + 20 + 4);
}

// A sum that ran over would show as a negative height, or as a line that does not lie beyond the
// one before it. So each line is compared with its predecessor, and exact positions are left open.
TEST(TextAreaLayout, ExtremeSpacingAndMinimumsFromAScriptNeverWrapTheLines)
{
    struct Case {
        const char* name;
        bool vertical;
        int lineSpacing, minAscent, minDescent;
    };
    const Case cases[] = {
        {"widest spacing", false, INT_MAX, 0, 0},
        {"widest spacing, vertical", true, INT_MAX, 0, 0},
        {"largest minimums", false, 0, INT_MAX, INT_MAX},
        {"largest minimums, vertical", true, 0, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.area->setVertical(c.vertical);
        page.area->setLineSpacing(c.lineSpacing);
        // Each minimum fits an int by itself, but the two together do not.
        page.area->setMinAscent(c.minAscent);
        page.area->setMinDescent(c.minDescent);
        // Enough lines to run a pen that only adds past any int.
        for (int i = 0; i < 4; ++i)
            page.text("\nあ");
        for (std::size_t i = 0; i < page.area->getLines().size(); ++i) {
            EXPECT_GE(page.line(i).height, 0);
            if (i == 0)
                continue;
            // Columns advance to the left, so x must fall where y would grow in rows. The offset
            // query below has to grow in both directions of writing.
            if (c.vertical)
                EXPECT_LT(page.line(i).x, page.line(i - 1).x) << i;
            else
                EXPECT_GT(page.line(i).y, page.line(i - 1).y) << i;
            EXPECT_GT(page.area->getLineAcrossOffset(int(i)), page.area->getLineAcrossOffset(int(i) - 1))
                << i;
        }
    }
}

// The indent leaves 15 of the 20 pixels, too few for a character. The first one breaks to a new
// line, does not fit there either, and is placed all the same, so the breaking comes to an end.
// The line is then 5 + 20 = 25 long.
TEST(TextAreaLayout, AnItemWiderThanTheLineLeavesAnEmptyLineAndOverflowsTheNext)
{
    Page page({0, 0, 20, 200});
    page.area->setIndent(5);
    page.text("あい");
    EXPECT_EQ(page.lineTexts(), (std::vector<std::string>{"[5]", "[5]あ", "[5]い"}));
    EXPECT_EQ(page.area->getCurrentLineExtent(), 25);
}

TEST(TextAreaLayout, PositionQueriesFollowEachLinesAlignment)
{
    struct Case {
        int alignment;
        int start, end;             // of the line "あいう" (40 free)
        int startBeyond, endBeyond; // of a line not made yet
    };
    // Three characters take 60 of the 100, and the 40 left lie behind, before or on both sides of
    // the text. Justified text uses them up in its gaps. A line not made yet has the full 100
    // free, and with nothing to spread the justified one leaves them at the end.
    const Case cases[] = {{0, 0, 40, 0, 100}, {1, 40, 0, 100, 0}, {2, 20, 20, 50, 50}, {3, 0, 0, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        // The rectangle starts at y 10, yet the offset of the first line is 0: offsets count from
        // the rectangle and not from the canvas.
        Page page({0, 10, 100, 200});
        page.area->setAlignment(c.alignment);
        page.text("あいう");
        EXPECT_EQ(page.area->getLineStartOffset(0), c.start);
        EXPECT_EQ(page.area->getLineEndSpace(0), c.end);
        // Index 1 is past the last line and -1 before the first. Both are answered as for an empty
        // line.
        EXPECT_EQ(page.area->getLineStartOffset(1), c.startBeyond);
        EXPECT_EQ(page.area->getLineEndSpace(-1), c.endBeyond);
        EXPECT_EQ(page.area->getLineAlignment(0), c.alignment);
        // A line that does not exist reports the area's current alignment.
        EXPECT_EQ(page.area->getLineAlignment(5), c.alignment);
        EXPECT_EQ(page.area->getCurrentLineExtent(), 60);
        EXPECT_EQ(page.area->getLineAcrossOffset(0), 0);
        EXPECT_EQ(page.area->getLineAcrossOffset(1), 24);
        EXPECT_EQ(page.area->getLineAcrossOffset(-1), 0);
    }
    // A justified line of one item leaves its free extent after it.
    Page page;
    page.area->setAlignment(3);
    page.text("あ");
    EXPECT_EQ(page.area->getLineEndSpace(0), 80);
}

TEST(TextAreaLayout, TextEndsAtItsFirstZeroByteAndNeverReadsPastIt)
{
    struct Case {
        std::string bytes;
        std::vector<std::uint16_t> codes;
    };
    // Strings with a zero inside are given with their length, or the constructor would stop at the
    // zero. The literal with 7f is split because the "a" would otherwise be read as a further hex
    // digit.
    const Case cases[] = {
        {std::string("\x82\xa0\0\x82\xa2", 5), {0x82A0}},
        {"\x82\x7f"
         "a",
         {0x82, 0x61}},                             // an invalid trail byte is consumed
        {std::string("a\x82\0b", 4), {0x61, 0x82}}, // a lead byte before the end stands alone
        {"\xa1\x41", {0xA1, 0x41}},                 // half-width katakana are one byte
    };
    for (const Case& c : cases) {
        // Wide enough for all the codes to stay on the line that is read below.
        Page page({0, 0, 400, 100});
        page.area->addRubyText(c.bytes, "");
        std::vector<std::uint16_t> codes;
        for (const auto& item : page.line(0).items)
            codes.push_back(static_cast<const qor::TextAreaCharacter&>(*item).getCode());
        EXPECT_EQ(codes, c.codes);
    }
    // A lead byte right at the end of the string, whose terminator follows.
    Page page;
    // The lead byte finds the terminator where its second byte would be and must leave it alone,
    // giving one item.
    page.area->addString("\x82");
    EXPECT_EQ(page.line(0).items.size(), 1u);
}

} // namespace
