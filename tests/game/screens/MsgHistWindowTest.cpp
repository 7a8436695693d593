// The message history screen over a history buffer written as the message
// frame writes it: which entry each row shows as the list scrolls by keys,
// wheel, bar and the held buttons, rows rendered on a scroll matching rows
// rendered afresh, separators and text drawn, and a spoken line replaying
// its voice.
#include "game/screens/MsgHistWindow.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/ui/ImageButton.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "game/screens/UserCmdMsgHist.h"
#include "tests/game/screens/ScreenRig.h"
#include "tests/game/screens/TestScreen.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using History = qor::TextHistoryBuffer;
using Sounds = std::vector<int>;
namespace layout = tools::systemLayout;

// A line as the message frame writes it, its voice first.
void addLine(History& history, const std::string& utf8, int voice = -1)
{
    // The voice goes in as a code with four data bytes, lowest byte first, before the text; -1
    // stands for a silent line and writes no code. Voice 299 (0x12B) becomes 2B 01 00 00.
    if (voice != -1) {
        const auto v = static_cast<std::uint32_t>(voice);
        const std::uint8_t id[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                    static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        history.putCodeWithData(History::Voice, id, 4, false);
    }
    // The history holds CP932 text, so the UTF-8 literal is converted before it is stored.
    history.putString(utf8ToCp932(utf8).c_str());
    history.putCode(History::LineEnd, false);
    history.endEntry();
}

// Gives the separator an entry of its own, closed before and after. The first endEntry comes when
// addLine has already closed its line, and the voice test counts on it adding no blank entry
// there: its three entries and the empty one make the top entry 3.
void addSeparator(History& history)
{
    history.endEntry();
    history.putCode(History::Separator, true);
    history.endEntry();
}

// lines - 1 lines, each voiced with its own entry number, and the empty
// entry being written: entry e carries voice e.
void fill(History& history, int entries)
{
    // Runs downward because entries are numbered from the newest: each line written later pushes
    // the earlier ones up by one. With 300 entries the line voiced 299 goes in first and ends as
    // entry 299, the line voiced 1 goes in last, and entry 0 stays empty. With 1 nothing is
    // written.
    for (int e = entries - 1; e >= 1; --e)
        addLine(history, "line " + std::to_string(e) + " の行", e);
}

// A history screen over a filled history. The command keeps company with pointers to the history
// and the rig, so both are declared before it: they are built first and destroyed after it.
struct Opened {
    explicit Opened(int entries = 300, const ScreenRig::Options& options = {})
        : rig(options), command(&history, &rig.screen(), &rig.pause(), &rig.reader(), &rig.audio())
    {
        fill(history, entries);
    }
    // Runs one pass so that the window is up and drawn, then reads the sounds to empty the record,
    // so that a test counts only what it causes itself.
    MsgHistWindow& open()
    {
        EXPECT_TRUE(command.execute(&log));
        rig.pass();
        rig.sounds();
        return window();
    }
    MsgHistWindow& window() { return *command.getHistoryWindow(); }
    // Row k shows entry top - k, known by its voice; the newest entry
    // (being written) has none.
    void expectRowsFrom(int top)
    {
        // With the top at 17, row 0 must carry voice 17 and row 16 voice 1, while row 17 holds
        // entry 0 and must have neither voice nor button. Rows past the newest entry get negative
        // numbers and are checked the same way.
        for (int k = 0; k < MsgHistWindow::RowCount; ++k) {
            const int entry = top - k;
            EXPECT_EQ(window().voiceAt(k), entry >= 1 ? entry : -1) << "row " << k;
            EXPECT_EQ(window().rowButtonAt(k)->isVisible(), entry >= 1) << "row " << k;
        }
    }
    // The list's area of the frame.
    std::vector<std::uint32_t> list()
    {
        const zolib2::ImageBRGB& shown = rig.frame();
        std::vector<std::uint32_t> out;
        // Pixels are collected row by row, with the top byte masked off so that only the colour
        // takes part in a comparison.
        for (int y = MsgHistWindow::RingY; y < MsgHistWindow::RingY + MsgHistWindow::ShownHeight; ++y)
            for (int x = MsgHistWindow::RingX; x < MsgHistWindow::RingX + MsgHistWindow::RingWidth; ++x)
                out.push_back(shown.getPixel(x, y) & 0xFFFFFF);
        return out;
    }
    // What the scrolls have drawn equals the same rows rendered afresh.
    void expectListAsRenderedAfresh()
    {
        // The scrolled picture must be taken first, since the forced scrollTo to the same top
        // redraws the rows. A ring offset of 0 afterwards shows that the list was laid out from
        // its start again and not merely left as it was.
        const std::vector<std::uint32_t> scrolled = list();
        const int top = window().getTopEntry();
        window().scrollTo(top, true);
        window().repaint();
        rig.pass();
        EXPECT_EQ(window().getRingOffset(), 0);
        // Compared with == inside EXPECT_TRUE, so that a failure names the top entry instead of
        // printing pixel values.
        EXPECT_TRUE(scrolled == list()) << "at top " << top;
    }

    ScreenRig rig;
    History history;
    UserCmdMsgHist command;
    FinishLog log;
};

TEST(MsgHistWindow, OpensOnTheNewestLinesAndScrollsByKeysAndWheel)
{
    Opened o;
    MsgHistWindow& w = o.open();
    EXPECT_EQ(o.rig.pause().getCount(), 1);
    // The newest entry sits on the bottom row: 18 rows hold entries 17 down to 0.
    ASSERT_EQ(w.getTopEntry(), 17);
    o.expectRowsFrom(17);
    // The track starts at 74 and is 301 high for 300 entries. The top entry lies 299 - 17 = 282
    // entries below the oldest, so the knob starts at 282 * 301 / 300 + 74 = 356 in whole numbers.
    EXPECT_EQ(w.getKnobY(), 282 * 301 / 300 + 74);
    EXPECT_EQ(w.getKnobHeight(), 18);
    EXPECT_TRUE(o.rig.shows(0x000000, MsgHistWindow::RingX, MsgHistWindow::RingY, MsgHistWindow::RingWidth,
                            MsgHistWindow::ShownHeight))
        << "the lines' text";
    o.rig.frame("history_open");

    // Each step starts where the one before ended, so the order matters. A page moves ten entries,
    // an arrow or letter key one, a wheel notch three. The page down from 24 would reach 14 but
    // stops at 17, the lowest top that still fills the rows, and the last key cannot go below it
    // either.
    const struct {
        std::function<void(ScreenRig&)> input;
        int top;
    } steps[] = {
        {[](ScreenRig& r) { r.key(VK_PRIOR); }, 27}, {[](ScreenRig& r) { r.key(VK_UP); }, 28},
        {[](ScreenRig& r) { r.key('W'); }, 29},      {[](ScreenRig& r) { r.key(VK_DOWN); }, 28},
        {[](ScreenRig& r) { r.key('S'); }, 27},      {[](ScreenRig& r) { r.wheel(1); }, 30},
        {[](ScreenRig& r) { r.wheel(-2); }, 24},     {[](ScreenRig& r) { r.key(VK_NEXT); }, 17},
        {[](ScreenRig& r) { r.key(VK_DOWN); }, 17},
    };
    for (const auto& step : steps) {
        step.input(o.rig);
        ASSERT_EQ(w.getTopEntry(), step.top);
        o.expectRowsFrom(step.top);
    }
    o.expectListAsRenderedAfresh();

    // Thirty pages from 17 would reach 317, so the list must stop at 299, the oldest entry.
    for (int i = 0; i < 30; ++i)
        o.rig.key(VK_PRIOR);
    EXPECT_EQ(w.getTopEntry(), 299);
    o.rig.key(VK_UP);
    EXPECT_EQ(w.getTopEntry(), 299) << "the oldest line is at the top";
    o.expectRowsFrom(299);
    EXPECT_EQ(w.getKnobY(), 74);
    o.expectListAsRenderedAfresh();
}

TEST(MsgHistWindow, AShortHistoryFillsFromTheTopAndDoesNotScroll)
{
    for (int entries : {1, 5}) {
        SCOPED_TRACE(entries);
        Opened o(entries);
        MsgHistWindow& w = o.open();
        // With fewer entries than rows the oldest stays on row 0, so the top is 4 for five
        // entries. For one entry it is 0, the empty entry itself, and no row has a button.
        EXPECT_EQ(w.getTopEntry(), entries - 1);
        o.expectRowsFrom(entries - 1);
        EXPECT_EQ(w.getKnobY(), 74);
        // The knob fills the whole track when there is nothing to scroll.
        EXPECT_EQ(w.getKnobHeight(), 301);
        for (unsigned key : {VK_PRIOR, VK_UP, VK_NEXT, VK_DOWN})
            o.rig.key(key);
        o.rig.wheel(1);
        EXPECT_EQ(w.getTopEntry(), entries - 1);
        o.expectListAsRenderedAfresh();
    }
}

TEST(MsgHistWindow, ASpokenLineReplaysItsVoiceOnEachClick)
{
    ScreenRig rig;
    History history;
    addLine(history, "こんにちは", rig.voice(1));
    addSeparator(history);
    addLine(history, "声のない行");
    // Entries: 3 the spoken line, 2 the separator, 1 the silent line, 0 empty.
    UserCmdMsgHist command(&history, &rig.screen(), &rig.pause(), &rig.reader(), &rig.audio());
    // Run without a listener; this test looks only at the window and the sounds.
    command.execute(nullptr);
    rig.pass();
    MsgHistWindow& w = *command.getHistoryWindow();
    ASSERT_EQ(w.getTopEntry(), 3);
    EXPECT_EQ(w.voiceAt(0), rig.voice(1));
    EXPECT_TRUE(w.rowButtonAt(0)->isVisible());
    EXPECT_FALSE(w.rowButtonAt(1)->isVisible());
    EXPECT_FALSE(w.rowButtonAt(2)->isVisible());
    // Row k starts k row heights below the top of the list, so the separator's mark is looked for
    // one step down and the silent line's text two steps down.
    const int rowY = MsgHistWindow::RingY, step = MsgHistWindow::RowHeight;
    EXPECT_EQ(rig.mismatches(*rig.picture(97), MsgHistWindow::RingX, rowY + step), 0)
        << "the separator's mark";
    EXPECT_TRUE(rig.shows(0x000000, MsgHistWindow::RingX, rowY, MsgHistWindow::RingWidth, step));
    EXPECT_TRUE(rig.shows(0x000000, MsgHistWindow::RingX, rowY + 2 * step, MsgHistWindow::RingWidth, step));
    const int buttonX = MsgHistWindow::RowButtonX, buttonY = MsgHistWindow::RowButtonY;
    EXPECT_EQ(rig.mismatches(*rig.picture(91), buttonX, buttonY), 0) << "the voice button at the row's left";

    // Class 3 at half volume shows that the voice goes into class 3 at full volume.
    rig.audio().setClassVolume(MsgHistWindow::VoiceClass, 5000);
    rig.sounds();
    // The second click falls on the same point as the first, so the pointer is on the button
    // already and ui102 is not expected again; the button's ui103 and the voice come both times.
    const std::vector<std::string> plays[] = {{"ui102", "ui103", "voice1"}, {"ui103", "voice1"}};
    for (const auto& expected : plays) {
        rig.click(buttonX + 5, buttonY + 5);
        EXPECT_EQ(rig.played(), expected);
        EXPECT_EQ(rig.audio().getEffectiveVolume(MsgHistWindow::VoiceSound), 5000);
    }
    rig.click(buttonX + 5, buttonY + step + 5);
    EXPECT_TRUE(rig.played().empty()) << "a row without a voice has no button";
}

TEST(MsgHistWindow, TheBarDragsThroughTheWholeHistoryAndPagesBesideTheKnob)
{
    Opened o;
    MsgHistWindow& w = o.open();
    const int x = MsgHistWindow::BarX + 7;
    // The knob is taken at its middle, 356 + 18 / 2 = 365, so that the distances below are plain
    // pointer movements.
    const int knob = w.getKnobY() + w.getKnobHeight() / 2;
    o.rig.moveTo(x, knob);
    o.rig.press(x, knob);
    o.rig.moveTo(x, knob - 100);
    // A drag of 100 pixels moves 100 * 300 / 301 = 99 entries, rounded down, from 17 to 116.
    EXPECT_EQ(w.getTopEntry(), 17 + 100 * 300 / 301);
    o.rig.moveTo(x, MsgHistWindow::BarTop);
    EXPECT_EQ(w.getTopEntry(), 299) << "from the bottom of the track to its top";
    o.rig.release(x, MsgHistWindow::BarTop);
    o.expectRowsFrom(299);
    o.expectListAsRenderedAfresh();
    o.rig.moveTo(x, knob);
    EXPECT_EQ(w.getTopEntry(), 299) << "the drag ended with the release";

    // At top 299 the knob covers 74 to 91, so this point is 97, on the track below it, and a click
    // there pages ten entries towards the newest.
    const int below = w.getKnobY() + w.getKnobHeight() + 5;
    o.rig.click(x, below);
    EXPECT_EQ(w.getTopEntry(), 289);
    // At top 289 the knob has moved down to 84, which leaves a few pixels of track above it. The
    // assertion makes sure the point is still on the track before the click is judged.
    const int above = w.getKnobY() - 3;
    ASSERT_GE(above, MsgHistWindow::BarTop);
    o.rig.click(x, above);
    EXPECT_EQ(w.getTopEntry(), 299);
    // One pixel left of the bar, at a height where a click on the bar would have paged.
    o.rig.click(MsgHistWindow::BarX - 1, below);
    EXPECT_EQ(w.getTopEntry(), 299) << "beside the bar";
}

TEST(MsgHistWindow, HoldingAnArrowButtonRepeatsFasterUntilReleased)
{
    Opened o;
    MsgHistWindow& w = o.open();
    const auto& older = layout::historyOlder;
    const int ox = older.x + older.width / 2, oy = older.y + older.height / 2;
    o.rig.moveTo(ox, oy);
    o.rig.press(ox, oy);
    // The press itself moves one entry at once; the repeats start only after the clock has run 200
    // on, which the advances by 199 and then 1 pin down.
    EXPECT_EQ(w.getTopEntry(), 18);
    o.rig.advance(199);
    EXPECT_EQ(w.getTopEntry(), 18);
    std::vector<int> tops;
    o.rig.advance(1);
    tops.push_back(w.getTopEntry());
    for (int i = 0; i < 10; ++i) {
        o.rig.advance(MsgHistWindow::RepeatInterval);
        tops.push_back(w.getTopEntry());
    }
    // The first repeat and the next three move one entry each, the following five move two, and
    // from the tenth on each moves four: 22 to 24, then 32 to 36.
    EXPECT_EQ(tops, (std::vector<int>{19, 20, 21, 22, 24, 26, 28, 30, 32, 36, 40}));
    o.rig.release(ox, oy);
    o.rig.advance(50);
    EXPECT_EQ(w.getTopEntry(), 40);
    o.expectListAsRenderedAfresh();

    // A stalled loop drops the runs it is late for instead of jumping.
    o.rig.press(ox, oy);
    // A new press starts at one entry a step again, although the last hold had reached four.
    EXPECT_EQ(w.getTopEntry(), 41);
    o.rig.clock().set(o.rig.clock().now() + 300);
    o.rig.pass(1);
    // The clock has jumped by 300 before a single pass, and that pass makes one step, from 41 to
    // 42.
    EXPECT_EQ(w.getTopEntry(), 42);
    o.rig.release(ox, oy);

    // Slid off the newer button and released elsewhere, it stops too.
    const auto& newer = layout::historyNewer;
    const int nx = newer.x + newer.width / 2, ny = newer.y + newer.height / 2;
    o.rig.moveTo(nx, ny);
    o.rig.press(nx, ny);
    EXPECT_EQ(w.getTopEntry(), 41);
    o.rig.advance(200);
    EXPECT_EQ(w.getTopEntry(), 40);
    o.rig.moveTo(300, 300);
    o.rig.release(300, 300);
    // Were the hold still alive, this time would bring further steps down from 40.
    o.rig.advance(100);
    EXPECT_EQ(w.getTopEntry(), 40);
}

TEST(MsgHistCommand, HoldsTheEngineWhileOpenAndEveryWayOfClosingEndsIt)
{
    const auto& older = layout::historyOlder;
    const auto& close = layout::historyClose;
    const struct {
        const char* name;
        std::function<void(ScreenRig&)> close;
    } ways[] = {
        {"Enter", [](ScreenRig& r) { r.key(VK_RETURN); }},
        {"Z", [](ScreenRig& r) { r.key('Z'); }},
        {"Esc", [](ScreenRig& r) { r.key(VK_ESCAPE); }},
        {"the close button", [&](ScreenRig& r) { r.click(close.x + 10, close.y + 10); }},
        {"the right button on a button", [&](ScreenRig& r) { r.click(older.x + 5, older.y + 5, 3); }},
    };
    // Each way gets a fresh rig and history, so the pause count and the finish log start from
    // nothing every time.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Opened o(30);
        EXPECT_STREQ(o.command.name(), "MessageHistory");
        ASSERT_TRUE(o.command.execute(&o.log));
        EXPECT_EQ(o.rig.pause().getCount(), 1);
        o.rig.pass();
        EXPECT_EQ(o.rig.sounds(), (Sounds{100}));
        EXPECT_TRUE(o.window().hasFocus());
        way.close(o.rig);
        EXPECT_FALSE(o.command.getWindow());
        EXPECT_EQ(o.rig.pause().getCount(), 0);
        EXPECT_EQ(o.log.finished, (std::vector<std::string>{"MessageHistory=1"}));
        // Only the last sound is fixed, because a way that goes through a button may sound
        // something before the closing sound.
        const Sounds sounds = o.rig.sounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), 101);
    }

    // With one picture of the screen unreadable the command still accepts the call, but it opens
    // no window, reports itself finished at once, gives the pause back and tells the player in one
    // box. Were the pause kept here, nothing would be left on screen to end it.
    ScreenRig::Options broken;
    broken.pictures.broken = {90};
    Opened o(30, broken);
    EXPECT_TRUE(o.command.execute(&o.log));
    EXPECT_FALSE(o.command.getWindow());
    EXPECT_EQ(o.log.finished, (std::vector<std::string>{"MessageHistory=1"}));
    EXPECT_EQ(o.rig.pause().getCount(), 0);
    ASSERT_EQ(o.rig.systemBoxes().boxes().size(), 1u);
    EXPECT_NE(o.rig.systemBoxes().boxes()[0].text.find("メッセージ履歴画面"), std::string::npos);
}

} // namespace
} // namespace velto::test
