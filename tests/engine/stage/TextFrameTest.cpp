// The message frame with fixed glyphs (16 pixels a character after reset):
// what it writes into the history and counts, the page indent, setFrame's
// mask, the reset style, the "WXTF" record with its refusals, and a context
// reset and load that must leave the restored history as it was saved.
#include "FixedGlyphs.h"
#include "HistoryEntries.h"
#include "PictureScenario.h"
#include "SavedRecords.h"

#include "engine/script/ContextCollector.h"
#include "engine/stage/ShiftJisText.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistoryBuffer.h"

#include <gtest/gtest.h>

using namespace stagetest;
using qor::TextFrame;
using qor::TextHistoryBuffer;
using zolib2::Rect;

namespace {

// The frame is declared last and so destroyed first, while the root it is a child of and the
// history it writes to still exist. The generator is handed to the frame; glyphs merely points at
// it and is valid only as long as the frame keeps it.
struct FrameFixture {
    explicit FrameFixture(const qor::XekReader* reader = nullptr)
    {
        auto fixed = std::make_unique<FixedGlyphGenerator>();
        glyphs = fixed.get();
        frame = std::make_unique<TextFrame>(reader, &history, std::move(fixed));
        root.addChild(frame.get());
    }

    // As the text feeder feeds: code by code, "\n" as 0x0A.
    void feed(const char* utf8)
    {
        std::string text = sjis(utf8);
        qor::ShiftJisText codes(text);
        // The loop ends when next() finds no further code. Two-byte characters arrive as one code,
        // so each eat() is one character or control code.
        for (std::uint16_t c; codes.next(c);)
            frame->eat(c);
    }

    RecordingRoot root;
    TextHistoryBuffer history;
    FixedGlyphGenerator* glyphs = nullptr;
    std::unique_ptr<TextFrame> frame;
};

std::uint32_t c(const char* utf8)
{
    return code(utf8);
}

TEST(TextFrame, HistoryAndCountsFollowWhatThePageShows)
{
    FrameFixture f;
    EXPECT_EQ(allEntries(f.history), (HistoryEntries{{}})) << "making the frame records nothing";

    f.feed("あい\n\t");
    // "漢字" takes four bytes in Shift-JIS, so the page count is 2 for "あい", 4 for the ruby and 1
    // for "う", with nothing for the line feed. The history keeps the base characters and drops the
    // reading.
    f.frame->addRubyText(sjis("漢字"), sjis("かんじ"));
    f.feed("う");
    EXPECT_EQ(f.frame->getPageCharCount(), 7u)
        << "a ruby counts the bytes of its base; the tab shows nothing";
    EXPECT_EQ(f.frame->getLineCount(), 2);
    f.frame->clearPage();
    // The page is already empty here, yet a second separator is written: a clear is recorded
    // whether or not there was text.
    f.frame->clearPage();
    EXPECT_EQ(f.frame->getPageCharCount(), 0u);
    // A choice also counts bytes: "はい" adds 4, which takes the shown count from 7 to 11 while the
    // page count starts over.
    int id = f.frame->addChoiceText(sjis("はい"));
    EXPECT_GE(id, 1);
    EXPECT_EQ(
        allEntries(f.history),
        (HistoryEntries{
            {c("あ"), c("い"), 0x0200}, {c("漢"), c("字"), c("う")}, {0x0100}, {0x0100}, {c("は"), c("い")}}))
        << "the first line of a page leaves no empty entry; every clear leaves a separator";
    EXPECT_EQ(f.frame->getShownCharCount(), 11u);
    EXPECT_EQ(f.frame->getPageCharCount(), 4u);

    // A wrap ends the history line as a line feed does; laying out again
    // clears the page.
    f.history.clear();
    // Only the width is selected. At 16 pixels a character, 80 holds five, so "か" wraps onto a
    // second line. Changing the width lays out again and clears the page, hence the separator at
    // the very start; setVertical() leaves the one at the end.
    f.frame->setFrame(0, 0, 0, 0, 80, 100, -1, TextFrame::SetRectWidth);
    f.feed("あいうえおか");
    f.frame->setVertical(true);
    EXPECT_EQ(allEntries(f.history),
              (HistoryEntries{
                  {0x0100}, {c("あ"), c("い"), c("う"), c("え"), c("お"), 0x0200}, {c("か")}, {0x0100}, {}}));
    EXPECT_EQ(f.frame->getShownCharCount(), 17u) << "never reset";
}

TEST(TextFrame, PageIndentLastsUntilThePageIsCleared)
{
    FrameFixture f;
    f.frame->setIndent(10);
    f.frame->setPageIndent(30);
    // A second page indent replaces the first but must not save 30 as the indent to return to, or
    // clearPage() would restore the wrong value.
    f.frame->setPageIndent(50);
    EXPECT_TRUE(f.frame->isPageIndentActive());
    EXPECT_EQ(f.frame->getIndent(), 50);
    EXPECT_EQ(f.frame->getSavedIndent(), 10) << "the indent from before the first call";
    f.frame->newLine();
    EXPECT_EQ(f.frame->getCurrentLineExtent(), 50);
    f.frame->clearPage();
    EXPECT_FALSE(f.frame->isPageIndentActive());
    EXPECT_EQ(f.frame->getIndent(), 10);
}

TEST(TextFrame, SetFrameAppliesWhatTheMaskSelectsAndLaysOutOnlyOnChange)
{
    PictureScenario pictures({{200, 50, 10, 10}});
    // The mask picks the values to apply: 0x01 and 0x02 the position, 0x04 to 0x20 the rectangle's
    // x, y, width and height, 0x40 the background. Values outside the mask are filled with 9 in
    // several rows, so that one applied by mistake shows up.
    struct Case {
        const char* name;
        int x, y, rectX, rectY, rectW, rectH, background;
        std::uint32_t mask;
        int wantX, wantY;
        Rect wantRect;
        bool laidOut;
        bool withBackground = false;
    };
    // This index names a resource that is no picture. The frame still remembers it and lays out
    // again, since the index changed from -1, but it ends up without an image.
    const int sound = pictures.soundIndex;
    const int far = TextFrame::MaxCoordinate, big = INT32_MAX;
    const Case cases[] = {
        {"nothing selected", 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, {0, 0, 512, 100}, false},
        {"a move keeps the page", 30, 40, 9, 9, 9, 9, 0, 0x03, 30, 40, {0, 0, 512, 100}, false},
        {"y only", 30, 40, 9, 9, 9, 9, 0, 0x02, 0, 40, {0, 0, 512, 100}, false},
        {"the same rectangle keeps the page", 0, 0, 0, 0, 512, 100, 0, 0x3C, 0, 0, {0, 0, 512, 100}, false},
        {"x and width of the rectangle", 0, 0, 5, 9, 200, 9, 0, 0x14, 0, 0, {5, 0, 200, 100}, true},
        {"a frame image", 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, {0, 0, 512, 100}, true, true},
        {"no frame image, as before", 0, 0, 0, 0, 0, 0, -1, 0x40, 0, 0, {0, 0, 512, 100}, false},
        {"an index without picture", 0, 0, 0, 0, 0, 0, sound, 0x40, 0, 0, {0, 0, 512, 100}, true},
        {"far-off values are held", big, 0, -big, 0, 0, 0, 0, 0x05, far, 0, {-far, 0, 512, 100}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrameFixture f(&pictures.reader);
        // One character gives one line. Laying out clears the page, so a line count of 0
        // afterwards is the sign that it happened.
        f.feed("あ");
        f.frame->setFrame(k.x, k.y, k.rectX, k.rectY, k.rectW, k.rectH, k.background, k.mask);
        EXPECT_EQ(f.frame->getX(), k.wantX);
        EXPECT_EQ(f.frame->getY(), k.wantY);
        EXPECT_EQ(f.frame->getLayoutRect(), k.wantRect);
        EXPECT_EQ(f.frame->getLineCount(), k.laidOut ? 0 : 1);
        EXPECT_EQ(f.frame->getBackgroundImage() != nullptr, k.withBackground);
        EXPECT_EQ(f.frame->getBackgroundResource(), k.mask & 0x40 ? k.background : -1);
    }

    FrameFixture f(&pictures.reader);
    f.frame->setFrame(0, 0, 0, 0, 0, 0, 0, TextFrame::SetBackground);
    // Bounds are given as edges, the layout rectangle as position and size. The picture's 10 by 10
    // margin reaches out on each side: 512 + 10 on the right and 100 + 10 at the bottom.
    EXPECT_EQ(f.frame->getBounds(), (Rect{-10, -10, 512 + 10, 110})) << "the canvas covers the frame image";
    f.frame->setFrame(0, 0, 0, 0, 100000, 0, 0, TextFrame::SetRectWidth);
    // Layout does not depend on a canvas: without one the text is still placed and counted, which
    // the line count below confirms.
    EXPECT_EQ(f.frame->getCanvas(), nullptr) << "no canvas larger than any screen";
    f.feed("あいう");
    EXPECT_EQ(f.frame->getLineCount(), 1) << "laid out, drawn nowhere";
}

TEST(TextFrame, ResetGivesTheStyleOfANewFrame)
{
    PictureScenario pictures({{8, 6}});
    FrameFixture fresh(&pictures.reader);
    const LogFont* font = fresh.frame->getFont();
    EXPECT_EQ(font->height, 16);
    EXPECT_EQ(font->face(), sjis("ＭＳ Ｐゴシック"));
    EXPECT_EQ(fresh.frame->getRubyFont()->height, 8);
    EXPECT_EQ(fresh.frame->getLineSpacing(), 0) << "not the text area's 4";
    EXPECT_EQ(fresh.frame->getLayoutRect(), (Rect{0, 0, 512, 100}));
    EXPECT_TRUE(fresh.frame->isVisible());

    // Style values are moved away from their defaults so that comparing whole records catches any
    // of these that the reset leaves behind.
    FrameFixture f(&pictures.reader);
    f.frame->setFrame(5, 6, 7, 8, 90, 80, 0, TextFrame::SetAll);
    f.frame->setVertical(true);
    LogFont other = *f.frame->getFont();
    other.height = 30;
    other.setFace("Other");
    f.frame->setFont(other);
    f.frame->setRubyFont(other);
    f.frame->setFaceColor(0x123456);
    f.frame->setRubyEdgeColor(0x654321);
    f.frame->setLineSpacing(7);
    f.frame->setAlignment(2);
    f.frame->setWrapAlignment(0);
    f.frame->addTabStop(40);
    f.frame->setPageIndent(12);
    f.feed("あい");
    // The changes above cleared the page and left separators. Emptying the history here makes the
    // check at the end see the reset alone.
    f.history.clear();
    EXPECT_TRUE(f.frame->reset());
    EXPECT_EQ(record(*f.frame), record(*fresh.frame));
    // The record holds the style but neither the loaded image nor the page, so both are checked
    // separately.
    EXPECT_EQ(f.frame->getBackgroundImage(), nullptr);
    EXPECT_EQ(f.frame->getLineCount(), 0);
    EXPECT_EQ(allEntries(f.history), (HistoryEntries{{}})) << "a reset writes no separators";
}

TEST(TextFrame, RecordRestoresTheStyleOnAnEmptyPage)
{
    PictureScenario pictures({{8, 6}, {200, 50, 10, 10}});
    FrameFixture f(&pictures.reader);
    f.frame->setFrame(15, 25, 4, 6, 300, 120, 1, TextFrame::SetAll);
    f.frame->setVertical(true);
    LogFont font = *f.frame->getFont();
    font.height = 24;
    font.weight = 700;
    font.setFace("Serif");
    f.frame->setFont(font);
    font.height = 12;
    f.frame->setRubyFont(font);
    f.frame->setFaceColor(0x102030);
    f.frame->setEdgeColor(0x405060);
    f.frame->setRubyFaceColor(0x708090);
    f.frame->setRubyEdgeColor(0xA0B0C0);
    f.frame->setWrapAlignment(1);
    f.frame->setMinAscent(3);
    f.frame->setMinDescent(-4);
    f.frame->setLineSpacing(5);
    f.frame->setAlignment(2);
    f.frame->setItemAlignment(1);
    // The plain indent is set before the page indent, so the record has to carry both: 20 as the
    // one in force and 6 as the one to return to.
    f.frame->setIndent(6);
    f.frame->addTabStop(30);
    // Equal tab stops are not merged; both are stored, which gives the three entries of two bytes
    // each in the size below.
    f.frame->addTabStop(30);
    // Too large for 16 bits: 70000 comes back as 4464.
    f.frame->addTabStop(70000);
    f.frame->setPageIndent(20);
    f.feed("あいう");
    std::vector<std::uint8_t> saved = record(*f.frame);
    ASSERT_EQ(saved.size(), 247u + 4 + 3 * 2) << "the name \"pic1\" and three tab stops";

    FrameFixture g(&pictures.reader);
    // The page gets a line for the load to remove, and the history is emptied afterwards so that a
    // separator written by the load would stand out.
    g.feed("え");
    g.history.clear();
    ASSERT_TRUE(load(*g.frame, saved));
    EXPECT_EQ(g.frame->getLineCount(), 0);
    EXPECT_EQ(g.frame->getBackgroundResource(), 1);
    // The right edge is 4 + 300 + 10 and the bottom 6 + 120 + 10, while left and top stay at -10
    // and do not move with the rectangle's 4 and 6.
    EXPECT_EQ(g.frame->getBounds(), (Rect{-10, -10, 314, 136}));
    EXPECT_EQ(g.frame->getX(), 15);
    EXPECT_TRUE(g.frame->isVertical());
    EXPECT_EQ(g.frame->getFont()->face(), "Serif");
    EXPECT_EQ(g.frame->getTabStop(2), 70000 & 0xFFFF) << "a tab stop keeps its low 16 bits";
    EXPECT_TRUE(g.frame->isPageIndentActive());
    EXPECT_EQ(g.frame->getIndent(), 20);
    EXPECT_EQ(g.frame->getSavedIndent(), 6);
    EXPECT_EQ(record(*g.frame), saved);
    // The frame now has a page indent of 20 in force. Taking that as the indent to return to would
    // turn the saved 6 into 20.
    ASSERT_TRUE(load(*g.frame, saved));
    EXPECT_EQ(record(*g.frame), saved) << "the page indent active before a load does not outlive it";
    EXPECT_EQ(allEntries(g.history), (HistoryEntries{{}})) << "a load writes no separators";

    // Without a resource of that name the frame loads without image.
    FrameFixture h;
    ASSERT_TRUE(load(*h.frame, saved));
    EXPECT_EQ(h.frame->getBackgroundResource(), -1);
    EXPECT_EQ(h.frame->getBackgroundImage(), nullptr);

    // A face name filling its whole field is cut to keep its terminator.
    std::vector<std::uint8_t> longFace = record(*h.frame);
    // The base font starts at byte 33 only when the background name is empty, which is why the
    // record comes from the frame that loaded without an image. With "pic1" in front, each later
    // offset would move by four.
    const std::size_t face = 33 + 36;
    for (std::size_t i = 0; i < LogFont::faceNameSize; ++i)
        longFace[face + i] = 'A';
    ASSERT_TRUE(load(*h.frame, longFace));
    EXPECT_EQ(h.frame->getFont()->faceName[LogFont::faceNameSize - 1], 0);
    EXPECT_EQ(h.frame->getFont()->face(), std::string(LogFont::faceNameSize - 1, 'A'));
}

TEST(TextFrame, BrokenRecordsAreRefusedAndChangeNothing)
{
    FrameFixture source;
    source.frame->addTabStop(10);
    source.frame->addTabStop(20);
    std::vector<std::uint8_t> good = record(*source.frame);
    ASSERT_EQ(good.size(), 247u + 2 * 2);
    // Size must not exceed good.size(), as the iterator would otherwise run past the end.
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        // Each patch works on a fresh copy, so every broken record differs from the good one in a
        // single value.
        std::vector<std::uint8_t> bytes = good;
        put32(bytes, offset, value);
        return bytes;
    };
    // The tag is at 0, the position at 4 and 8, the rectangle from 12 to 27 and the length of the
    // name at 28. The width at 20 is patched to one above 1 << 20, and the name length likewise to
    // one above 0x100000.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } broken[] = {
        {"empty", {}},
        {"another tag", patched(0, 0x46545858)},
        {"cut in the rectangle", cut(20)},
        {"cut in the name", cut(30)},
        {"a name longer than the limit", patched(28, 0x100001)},
        {"cut in the base font", cut(33 + 40)},
        {"cut in the tab stops", cut(241)},
        {"cut in the last value", cut(good.size() - 1)},
        {"a location far off", patched(4, 0x80000000)},
        {"a rectangle wider than anything", patched(20, (1 << 20) + 1)},
    };
    for (const auto& k : broken) {
        SCOPED_TRACE(k.name);
        FrameFixture f;
        // The frame starts with values of its own, so a record applied in part before being
        // refused would change what it saves. The text is fed last because setFrame() clears the
        // page.
        f.frame->setFrame(1, 2, 3, 4, 50, 60, -1, TextFrame::SetAll);
        f.frame->setLineSpacing(9);
        f.feed("あ");
        std::vector<std::uint8_t> before = record(*f.frame);
        std::vector<std::uint8_t> history = record(f.history);
        EXPECT_FALSE(load(*f.frame, k.bytes));
        EXPECT_EQ(record(*f.frame), before);
        EXPECT_EQ(f.frame->getLineCount(), 1) << "the page stays";
        EXPECT_EQ(record(f.history), history);
    }
}

TEST(TextFrame, AContextResetAndLoadKeepTheHistoryAsSaved)
{
    // The environment registers the history before the frame, so both the
    // reset and the load of the frame run after the history was restored.
    FrameFixture f;
    qor::ContextCollector game;
    game.add(&f.history);
    game.add(f.frame.get());
    // A rectangle other than the default 512 by 100 lets the check after the restore tell a loaded
    // frame from one that was merely reset.
    f.frame->setFrame(0, 0, 10, 10, 200, 80, -1, TextFrame::SetAll);
    f.feed("あい\nう");
    f.frame->clearPage();
    // Taken after the clear, so the saved history already contains the page's separator, and one
    // more written during the restore would make the entries differ.
    game.takeSnapshot();
    HistoryEntries saved = allEntries(f.history);

    f.feed("えお");
    f.frame->clearPage();
    ASSERT_TRUE(game.restoreSnapshot());
    EXPECT_EQ(allEntries(f.history), saved);
    EXPECT_EQ(f.frame->getLayoutRect(), (Rect{10, 10, 200, 80}));

    // The history is emptied first and the frame reset after it, so a separator written by the
    // frame's reset would remain in the new game's history.
    game.resetHolders();
    EXPECT_EQ(allEntries(f.history), (HistoryEntries{{}})) << "a new game starts with an empty history";
}

} // namespace
