// The text commands through the decoder on a message frame with fixed
// glyphs (16 pixels a full-width character, 8 a half-width one, after the
// frame's reset): geometry, pages with their snapshots, fonts and their
// stack, printed values, tabs, layout values, ruby, the pen move with the
// page indent, a save made mid-page, and the executor's record.
#include "FixedGlyphs.h"
#include "HistoryEntries.h"
#include "SavedRecords.h"

#include "engine/script/ContextManager.h"
#include "engine/script/ExecSpeed.h"
#include "engine/stage/TextAreaCharacter.h"
#include "engine/stage/TextCmdExecutor.h"
#include "engine/stage/TextFeeder.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>

namespace velto::test {
namespace {

using namespace scripts;
using qor::TextCmdExecutor;
using qor::TextFrame;
using stagetest::sjis;
using zolib2::Rect;
using Bytes = std::vector<std::uint8_t>;
using LogFont = qor::TextArea::LogFont;

enum TextCommand : std::uint16_t {
    Geometry = 128,
    NewPage = 129,
    NewLine = 130,
    PageWithSnapshotFlag = 131,
    PushFont = 132,
    PopFont = 133,
    Larger = 134,
    Smaller = 135,
    PrintValues = 148,
    TabStops = 149,
    ClearTabStops = 150,
    Tab = 151,
    Layout = 152,
    Centre = 153,
    Start = 154,
    Ruby = 155,
    RubyFont = 156,
    MoveAndIndent = 157,
};

// Counts the page snapshots and notes how full the page was at each.
class SnapshotLog : public qor::ContextManager {
public:
    SnapshotLog(const std::string& folder, TextFrame& frame)
        : ContextManager(folder, "text.xek5"), frame_(frame)
    {
    }
    void takeSnapshot() override
    {
        // The count is read before the base class does its work, so a snapshot asked for ahead of
        // the page clear would leave a non-zero entry.
        pageCounts.push_back(frame_.getPageCharCount());
        ContextManager::takeSnapshot();
    }
    std::vector<std::uint32_t> pageCounts;

private:
    TextFrame& frame_;
};

// The frame with its feeder and the text commands over the script harness.
struct TextRig {
    // Members are built in the order of their declaration, not of this list: the harness and the
    // history exist before the frame that takes their addresses, and the frame before the
    // contexts, the feeder and the executor. The harness is told to leave out its own text
    // executor because the rig registers one itself.
    explicit TextRig(const ScenarioBuilder& s)
        : h(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true}),
          frame(&h.scenario(), &history, makeGlyphs()), contexts(folder.path(), frame),
          feeder(&frame, &speed), text(&frame, &contexts)
    {
        root.addChild(&frame);
        h.decoder().setDefaultExecutor(&feeder);
        h.decoder().registerExecutor(&feeder);
        h.decoder().registerExecutor(&text);
        // What is collected here makes up the game state that a snapshot and a save hold; the
        // mid-page save test relies on decoder, history and frame going back together.
        qor::ContextCollector& game = contexts.getGameContext();
        game.add(&h.decoder());
        game.add(&history);
        game.add(&frame);
        game.add(&text);
        game.add(&feeder);
    }
    std::unique_ptr<stagetest::FixedGlyphGenerator> makeGlyphs()
    {
        // The frame receives ownership and the rig keeps a plain pointer, which is good only as
        // long as the frame keeps the generator.
        auto fixed = std::make_unique<stagetest::FixedGlyphGenerator>();
        glyphs = fixed.get();
        return fixed;
    }

    // Starts the script with each print held until released.
    void startHoldingPrints()
    {
        h.recorder().setHolding(true);
        h.decoder().start(0);
    }
    void untilPrinted(std::size_t prints)
    {
        // The number is the total of prints since the rig was made, not a count of further ones.
        // The second condition ends the wait when the script stops with fewer prints.
        while (h.recorder().calls().size() < prints && !h.stopped())
            h.pass();
    }
    // Lets the `prints`-th print go once it came.
    void releasePrint(std::size_t prints)
    {
        // The script goes on only with the next pass, so what a test checks after releasePrint(n)
        // is still the state at the n-th print.
        untilPrinted(prints);
        h.recorder().finish();
    }

    // Each line as its text, a ruby's base characters marked ^, a space as
    // [extent]; lines joined by "/".
    std::string page() const
    {
        std::string out;
        for (const auto& line : frame.getLines()) {
            // The address comparison tells the first line from later ones, so an empty first line
            // still gets its separator: an empty line followed by one with a gives /a.
            if (!out.empty() || &line != &frame.getLines().front())
                out += "/";
            for (const auto& item : line->items) {
                auto* c = dynamic_cast<const qor::TextAreaCharacter*>(item.get());
                if (!c) {
                    out += "[" + std::to_string(item->getAdvance().extent()) + "]";
                    continue;
                }
                // A code of 0x100 or more is a two-byte CP932 character with the lead byte on top:
                // 0x82A0 becomes the bytes 0x82 and 0xA0.
                std::uint16_t code = c->getCode();
                std::string bytes =
                    code >= 0x100 ? std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}
                                  : std::string(1, static_cast<char>(code));
                out += (c->getRuby() ? "^" : "") + zolib2::platform::cp932ToUtf8(bytes);
            }
        }
        return out;
    }

    TempDir folder;
    ScriptHarness h;
    stagetest::RecordingRoot root;
    qor::TextHistoryBuffer history;
    // This must stay declared before frame. makeGlyphs() sets it while the frame is being built,
    // and if it came later its null initialiser would run afterwards and wipe the pointer.
    stagetest::FixedGlyphGenerator* glyphs = nullptr;
    TextFrame frame;
    SnapshotLog contexts;
    qor::ExecSpeed speed;
    qor::TextFeeder feeder;
    TextCmdExecutor text;
};

// A script of the given steps, run to its end.
using Steps = std::function<void(CodeBuilder&)>;

ScenarioBuilder script(const Steps& steps)
{
    ScenarioBuilder s;
    // This is variable number 0, which set(0, ...) and var(0) in the scripts below write and read.
    s.intVariable("evaluated");
    steps(s.code());
    s.code().end();
    return s;
}

Expr text(const char* utf8)
{
    return str(sjis(utf8));
}

TEST(TextCommands, GeometryPlacesTheFrameAndAlwaysClearsThePage)
{
    // Parameters 0 and 1 place the frame and set the text's offset on that axis to 0, 6 and 7
    // place the frame alone, 8 and 9 the text inside it, 2 and 3 give the text size and 5 the
    // writing direction. They are applied in the order given, so a later one can undo an earlier
    // one.
    const struct {
        const char* name;
        std::vector<Param> params;
        Rect location; // x, y only
        Rect layout;
        bool vertical;
    } cases[] = {
        {"no parameters: only a new page", {}, {7, 9, 0, 0}, {8, 4, 300, 60}, false},
        {"frame x also puts the text at the frame's left",
         {{0, num(100)}},
         {100, 9, 0, 0},
         {0, 4, 300, 60},
         false},
        {"frame y also puts the text at its top", {{1, num(50)}}, {7, 50, 0, 0}, {8, 0, 300, 60}, false},
        {"the frame alone", {{6, num(30)}, {7, num(40)}}, {30, 40, 0, 0}, {8, 4, 300, 60}, false},
        {"text place and size",
         {{8, num(2)}, {9, num(3)}, {2, num(200)}, {3, num(50)}},
         {7, 9, 0, 0},
         {2, 3, 200, 50},
         false},
        {"in order: the text x after the frame x stands",
         {{0, num(100)}, {8, num(12)}},
         {100, 9, 0, 0},
         {12, 4, 300, 60},
         false},
        {"in order: the frame x after the text x resets it",
         {{8, num(12)}, {0, num(100)}},
         {100, 9, 0, 0},
         {0, 4, 300, 60},
         false},
        {"vertical writing", {{5, num(1)}, {99, set(0, 1)}}, {7, 9, 0, 0}, {8, 4, 300, 60}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextRig rig(script([&](CodeBuilder& code) {
            // Each case starts from the same geometry, frame at (7, 9) and text at (8, 4) of 300
            // by 60, so a value the tested command leaves alone shows up as one of these. The text
            // after it gives the second command a page to clear.
            code.command(Geometry,
                         {{6, num(7)}, {7, num(9)}, {8, num(8)}, {9, num(4)}, {2, num(300)}, {3, num(60)}});
            code.text(sjis("あい"));
            code.command(Geometry, c.params);
        }));
        ASSERT_TRUE(rig.h.run());
        EXPECT_EQ(rig.frame.getX(), c.location.x);
        EXPECT_EQ(rig.frame.getY(), c.location.y);
        EXPECT_EQ(rig.frame.getLayoutRect(), c.layout);
        EXPECT_EQ(rig.frame.isVertical(), c.vertical);
        EXPECT_EQ(rig.page(), "");
        EXPECT_EQ(stagetest::allEntries(rig.history).rbegin()[1], (std::vector<std::uint32_t>{0x0100}))
            << "the page clear ends with a separator";
    }

    ScenarioBuilder withPicture = script([](CodeBuilder& code) { code.command(Geometry, {{4, num(0)}}); });
    withPicture.resource("frame", "image", "file-iar", "frame.iar");
    TextRig rig(withPicture);
    ASSERT_TRUE(rig.h.run());
    EXPECT_EQ(rig.frame.getBackgroundResource(), 0);
}

TEST(TextCommands, PageStartsTakeTheSnapshotAfterTheClear)
{
    TextRig rig(script([](CodeBuilder& code) {
        code.text(sjis("あ"));
        code.command(NewPage);
        code.text(sjis("い"));
        // A page start takes its snapshot when the flag was on before the command or is on after
        // it, so turning it off still gives one. The plain 131 further down, off on both sides,
        // gives none.
        code.command(PageWithSnapshotFlag, {{0, num(0)}});
        code.text(sjis("う"));
        code.command(PageWithSnapshotFlag);
        code.command(PageWithSnapshotFlag, {{0, num(1)}});
        code.text(sjis("え"));
        code.command(NewLine);
        code.text(sjis("お"));
    }));
    ASSERT_TRUE(rig.h.run());
    EXPECT_EQ(rig.contexts.pageCounts, (std::vector<std::uint32_t>{0, 0, 0}))
        << "129, then 131 turning snapshots off (on before), none while off, then 131 turning them on";
    EXPECT_EQ(rig.page(), "え/お");
    EXPECT_TRUE(rig.text.getSnapshotOnPage());
}

TEST(TextCommands, ASaveMadeMidPageLoadsAtThePageStart)
{
    TextRig rig(script([](CodeBuilder& code) {
        code.text(sjis("あ"));
        code.command(NewPage);
        code.text(sjis("いう"));
        print(code, {num(1)});
    }));
    rig.startHoldingPrints();
    rig.untilPrinted(1);
    ASSERT_EQ(rig.page(), "いう");
    const std::string path = rig.folder.file("mid-page.sdt");
    // The file gets the state of the last snapshot, taken by NewPage, and not the page as it
    // stands now.
    ASSERT_TRUE(rig.contexts.saveGame(path));

    ASSERT_TRUE(rig.contexts.loadGame(path));
    EXPECT_EQ(rig.page(), "") << "the page as it began";
    EXPECT_EQ(stagetest::allEntries(rig.history).back(), (std::vector<std::uint32_t>{}))
        << "the history as it was at the page start";
    // The recorder keeps its first call across the load, so the same print coming round again is
    // number 2.
    rig.untilPrinted(2);
    EXPECT_EQ(rig.page(), "いう") << "the page's text runs again";
}

TEST(TextCommands, FontPushSetsWhatIsGivenAndPopRestoresIt)
{
    TextRig rig(script([](CodeBuilder& code) {
        code.command(PushFont);
        print(code, {num(1)});
        // The ids are 0 face, 1 size step, 2 width, 3 height, 4 face colour and 5 edge colour. The
        // size step counts from 0 in units of 64, so 5 gives (5 + 1) * 64 = 384. Id 9 is none of
        // them; its expression still runs and sets variable 0.
        code.command(PushFont, {{0, str(std::string(40, 'F'))},
                                {1, num(5)},
                                {2, num(3)},
                                {3, num(24)},
                                {4, num(0x112233)},
                                {5, num(0x445566)},
                                {9, set(0, 1)}});
        print(code, {var(0)});
        code.command(PopFont);
        print(code, {num(3)});
        code.command(PopFont);
        code.command(PopFont);
    }));
    const LogFont* initial = rig.frame.getFont();
    const LogFont initialFont = *initial;
    rig.startHoldingPrints();

    rig.releasePrint(1);
    // Setting a font gives the frame another object, so the same address means that no font was
    // set.
    EXPECT_EQ(rig.frame.getFont(), initial) << "a push without parameters sets nothing";
    ASSERT_EQ(rig.text.getFontStack().size(), 1u);

    rig.releasePrint(2);
    const LogFont& pushed = *rig.frame.getFont();
    EXPECT_EQ(pushed.face(), std::string(30, 'F')) << "at most 30 bytes of the name";
    EXPECT_EQ(pushed.scale, 384);
    EXPECT_EQ(pushed.width, 3);
    EXPECT_EQ(pushed.height, 24);
    EXPECT_EQ(pushed.weight, initialFont.weight);
    EXPECT_EQ(rig.frame.getFaceColor(), 0x112233u);
    EXPECT_EQ(rig.frame.getEdgeColor(), 0x445566u);
    EXPECT_EQ(rig.h.recorder().calls()[1].value(0), 1) << "an unknown id is evaluated";

    rig.releasePrint(3);
    EXPECT_EQ(rig.frame.getFont()->toBytes(), initialFont.toBytes());
    EXPECT_EQ(rig.frame.getFaceColor(), 0xFFFFFFu);
    EXPECT_EQ(rig.frame.getEdgeColor(), 0u);
    ASSERT_TRUE(rig.h.run());
    EXPECT_TRUE(rig.text.getFontStack().empty()) << "popping an empty stack does nothing";

    // The 65th push drops the oldest.
    TextRig deep(script([](CodeBuilder& code) {
        // Each push stores the state before it, so the stack receives the heights 16, 1, 2 and so
        // on up to 64. The default 16 is the one dropped, leaving 1 at the bottom and 64 on top.
        for (int i = 1; i <= 65; ++i)
            code.command(PushFont, {{3, num(i)}});
    }));
    ASSERT_TRUE(deep.h.run());
    ASSERT_EQ(deep.text.getFontStack().size(), TextCmdExecutor::MaxFontDepth);
    EXPECT_EQ(deep.text.getFontStack().front().font.height, 1);
    EXPECT_EQ(deep.text.getFontStack().back().font.height, 64);
}

TEST(TextCommands, FontChangesAndSizeSteps)
{
    // Larger and smaller move between multiples of 64, from 64 (step 1) to 1024 (step 16). A scale
    // in between goes to the next multiple: 300 lies between steps 4 and 5, so larger gives 5 * 64
    // = 320.
    const struct {
        const char* name;
        std::uint16_t command;
        int scaleBefore;
        std::function<int(const LogFont&)> field;
        int expected; // -1: the font is not set again
    } cases[] = {
        {"larger", Larger, 256, [](const LogFont& f) { return f.scale; }, 320},
        {"larger stops at step 16", Larger, 1024, nullptr, -1},
        {"larger from between the steps", Larger, 300, [](const LogFont& f) { return f.scale; }, 320},
        {"smaller", Smaller, 256, [](const LogFont& f) { return f.scale; }, 192},
        {"smaller stops at step 1", Smaller, 64, nullptr, -1},
        {"italic", 136, 256, [](const LogFont& f) { return f.italic; }, 1},
        {"upright", 137, 256, [](const LogFont& f) { return f.italic; }, 0},
        {"bold", 138, 256, [](const LogFont& f) { return f.weight; }, 700},
        {"normal weight", 139, 256, [](const LogFont& f) { return f.weight; }, 400},
        {"underline", 140, 256, [](const LogFont& f) { return f.underline; }, 1},
        {"no underline", 141, 256, [](const LogFont& f) { return f.underline; }, 0},
        {"strike-out", 142, 256, [](const LogFont& f) { return f.strikeOut; }, 1},
        {"no strike-out", 143, 256, [](const LogFont& f) { return f.strikeOut; }, 0},
        {"shadow", 144, 256, [](const LogFont& f) { return f.edgeMode; }, 1},
        {"plain", 145, 256, [](const LogFont& f) { return f.edgeMode; }, 0},
        {"outline", 146, 256, [](const LogFont& f) { return f.edgeMode; }, 2},
        {"plain again", 147, 256, [](const LogFont& f) { return f.edgeMode; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextRig rig(script([&](CodeBuilder& code) { code.command(c.command); }));
        LogFont font = *rig.frame.getFont();
        font.scale = c.scaleBefore;
        // The opposite of what the command sets, so that a change shows.
        font.italic = font.underline = font.strikeOut = c.expected == 0 ? 1 : 0;
        font.weight = c.expected == 400 ? 700 : 400;
        font.edgeMode = c.expected == 0 ? 2 : 0;
        rig.frame.setFont(font);
        const LogFont* before = rig.frame.getFont();
        ASSERT_TRUE(rig.h.run());
        if (c.expected == -1) {
            EXPECT_EQ(rig.frame.getFont(), before);
            continue;
        }
        EXPECT_EQ(c.field(*rig.frame.getFont()), c.expected);
        // Every field the commands set, put back: nothing else changed.
        LogFont others = *rig.frame.getFont();
        others.scale = font.scale;
        others.italic = font.italic;
        others.weight = font.weight;
        others.underline = font.underline;
        others.strikeOut = font.strikeOut;
        others.edgeMode = font.edgeMode;
        EXPECT_EQ(others.toBytes(), font.toBytes());
    }
}

TEST(TextCommands, PrintedValuesFollowTheWidthAndEnabledBeforeThem)
{
    // Id 0 is an integer, 1 a string, 2 the width and 3 whether values are shown; width and
    // showing hold until set again. Integers are zero-filled on the left, strings padded on the
    // right, and a negative width pads both on the right: -4 turns 42 and ab into four columns
    // each. In the last case the hidden value is still evaluated, so variable 0 is 9 when it is
    // printed.
    const struct {
        std::vector<Param> params;
        const char* shown;
    } cases[] = {
        {{{0, num(42)}}, "42"},
        {{{2, num(5)}, {0, num(42)}}, "00042"},
        {{{2, num(5)}, {0, num(-42)}}, "-0042"},
        {{{0, num(7)}, {2, num(3)}, {0, num(8)}}, "7008"},
        {{{2, num(-4)}, {0, num(42)}, {1, str("ab")}}, "42  ab  "},
        {{{1, text("漢字")}, {2, num(6)}, {1, str("x")}}, "漢字x     "},
        {{{3, num(0)}, {0, set(0, 9)}, {3, num(1)}, {0, var(0)}}, "9"},
    };
    for (const auto& c : cases) {
        TextRig rig(script([&](CodeBuilder& code) { code.command(PrintValues, c.params); }));
        ASSERT_TRUE(rig.h.run());
        EXPECT_EQ(rig.page(), c.shown);
    }
}

TEST(TextCommands, FormattingMatchesTheCFormatsWithoutBuildingOne)
{
    // The reference builds the format from the width; the executor must
    // never do that with script values.
    auto reference = [](const char* pattern, int width, auto value) {
        // The first pass writes the width into the pattern: 5 gives %05d, and -5 gives %0-5d,
        // where the minus flag overrides the zero and pads on the right.
        char format[32];
        std::snprintf(format, sizeof format, pattern, width);
        // Room for 1023 characters and the terminator, so the reference cuts at the same length as
        // the executor.
        char out[1024];
        std::snprintf(out, sizeof out, format, value);
        return std::string(out);
    };
    // The widths sit on both sides of the edges: 11 is the length of INT_MIN with its sign, so 12
    // is the first to add a zero there, and 1023 is the longest result that is not cut.
    for (int width : {1, 2, 3, 5, 11, 12, -1, -3, -5, -12, 1022, 1023, 1024, 5000, -5000}) {
        for (int value : {0, 42, -42, INT_MIN, INT_MAX}) {
            EXPECT_EQ(TextCmdExecutor::formatInteger(value, width), reference("%%0%dd", width, value))
                << width << " " << value;
        }
        // The last text is four bytes outside ASCII; widths count bytes, so 5 adds a single space.
        for (const char* text : {"", "abc", "\x8a\xbf\x8e\x9a"})
            EXPECT_EQ(TextCmdExecutor::formatString(text, width), reference("%%-%ds", width, text)) << width;
    }
    EXPECT_EQ(TextCmdExecutor::formatInteger(-42, 0), "-42");
    EXPECT_EQ(TextCmdExecutor::formatInteger(42, INT_MAX), std::string(1023, '0'))
        << "cut as a print of that width would be";
    // INT_MIN has no positive counterpart in an int, so the width cannot simply be negated. The 42
    // stays in front, and 1021 spaces bring it to 1023.
    EXPECT_EQ(TextCmdExecutor::formatInteger(42, INT_MIN), "42" + std::string(1021, ' '))
        << "the widest negative width pads to the limit";
    EXPECT_EQ(TextCmdExecutor::formatString(std::string(2000, 'a'), 0).size(), 1023u);
}

TEST(TextCommands, TabStopsLayoutValuesAndAlignment)
{
    TextRig tabs(script([](CodeBuilder& code) {
        code.command(TabStops, {{0, num(40)}, {0, num(100)}, {1, num(7)}});
        code.text("a");
        code.command(Tab);
        code.text("b");
        code.command(Tab);
    }));
    ASSERT_TRUE(tabs.h.run());
    ASSERT_EQ(tabs.frame.getTabStopCount(), 2);
    EXPECT_EQ(tabs.frame.getCurrentLineExtent(), 100);
    // Half-width letters take 8: the first tab goes from 8 to 40, a gap of 32, and the second from
    // 48 to 100, a gap of 52.
    EXPECT_EQ(tabs.page(), "a[32]b[52]");
    TextRig cleared(script([](CodeBuilder& code) {
        code.command(TabStops, {{0, num(40)}});
        code.command(ClearTabStops);
        code.command(Tab);
    }));
    ASSERT_TRUE(cleared.h.run());
    EXPECT_EQ(cleared.frame.getTabStopCount(), 0);

    // For alignment (id 1) and wrap alignment (id 5) script and frame number two values the other
    // way round: 1 gives 2 and 2 gives 1. Values outside the range end differently: 9 gives
    // alignment 0, while 7 gives wrap alignment 3. Rows with two settings first move away from 0,
    // so that the fall back to it shows.
    const struct {
        std::vector<Param> params;
        std::function<int(const TextFrame&)> field;
        int expected;
    } layout[] = {
        {{{0, num(6)}}, [](const TextFrame& f) { return f.getLineSpacing(); }, 6},
        {{{1, num(1)}}, [](const TextFrame& f) { return f.getAlignment(); }, 2},
        {{{1, num(2)}}, [](const TextFrame& f) { return f.getAlignment(); }, 1},
        {{{1, num(3)}}, [](const TextFrame& f) { return f.getAlignment(); }, 3},
        {{{1, num(1)}, {1, num(9)}}, [](const TextFrame& f) { return f.getAlignment(); }, 0},
        {{{2, num(3)}}, [](const TextFrame& f) { return f.getItemAlignment(); }, 3},
        {{{2, num(2)}, {2, num(4)}}, [](const TextFrame& f) { return f.getItemAlignment(); }, 0},
        {{{3, num(11)}}, [](const TextFrame& f) { return f.getMinAscent(); }, 11},
        {{{4, num(5)}}, [](const TextFrame& f) { return f.getMinDescent(); }, 5},
        {{{5, num(0)}}, [](const TextFrame& f) { return f.getWrapAlignment(); }, 0},
        {{{5, num(1)}}, [](const TextFrame& f) { return f.getWrapAlignment(); }, 2},
        {{{5, num(2)}}, [](const TextFrame& f) { return f.getWrapAlignment(); }, 1},
        {{{5, num(7)}}, [](const TextFrame& f) { return f.getWrapAlignment(); }, 3},
    };
    for (const auto& c : layout) {
        TextRig rig(script([&](CodeBuilder& code) { code.command(Layout, c.params); }));
        ASSERT_TRUE(rig.h.run());
        EXPECT_EQ(c.field(rig.frame), c.expected) << c.params.front().id;
    }

    // Centring applies to the line being written and those after it.
    TextRig centred(script([](CodeBuilder& code) {
        code.text(sjis("あ"));
        code.command(Centre);
        code.command(NewLine);
        code.text(sjis("い"));
    }));
    ASSERT_TRUE(centred.h.run());
    EXPECT_EQ(centred.frame.getLineAlignment(0), 2);
    EXPECT_EQ(centred.frame.getLineAlignment(1), 2);
    TextRig started(script([](CodeBuilder& code) {
        code.command(Centre);
        code.command(Start);
    }));
    ASSERT_TRUE(started.h.run());
    EXPECT_EQ(started.frame.getAlignment(), 0);
}

TEST(TextCommands, RubyAndItsFont)
{
    TextRig rig(script([](CodeBuilder& code) {
        code.command(Ruby, {{0, text("漢字")}, {1, text("かんじ")}});
        code.command(Ruby, {{0, text("あ")}});
        code.command(Ruby, {{0, str("")}, {1, text("かな")}});
        code.command(RubyFont, {{0, str(std::string(31, 'R'))}, {1, num(2)}, {2, num(9)}, {5, num(1)}});
        code.command(RubyFont, {{3, num(0x010203)}, {4, num(0x040506)}});
    }));
    const LogFont* rubyFont = rig.frame.getRubyFont();
    ASSERT_TRUE(rig.h.run());
    EXPECT_EQ(rig.page(), "^漢^字あ") << "an empty base adds nothing";
    // The base 漢字 is four bytes in CP932 and the plain あ counts as one, so 4 + 1 = 5.
    EXPECT_EQ(rig.frame.getPageCharCount(), 5u) << "a ruby counts the bytes of its base";
    ASSERT_NE(rig.frame.getRubyFont(), rubyFont);
    const LogFont& font = *rig.frame.getRubyFont();
    EXPECT_EQ(font.face(), std::string(30, 'R'));
    EXPECT_EQ(font.width, 2);
    EXPECT_EQ(font.height, 9);
    EXPECT_EQ(font.edgeMode, 1);
    EXPECT_EQ(rig.frame.getRubyFaceColor(), 0x010203u);
    EXPECT_EQ(rig.frame.getRubyEdgeColor(), 0x040506u);

    TextRig colours(script([](CodeBuilder& code) {
        code.command(RubyFont, {{3, num(0x0000FF)}});
        code.command(RubyFont, {{5, num(7)}});
    }));
    const LogFont before = *colours.frame.getRubyFont();
    rubyFont = colours.frame.getRubyFont();
    ASSERT_TRUE(colours.h.run());
    EXPECT_NE(colours.frame.getRubyFont(), rubyFont) << "an edge mode given, even a bad one, sets the font";
    EXPECT_EQ(colours.frame.getRubyFont()->toBytes(), before.toBytes()) << "but changes nothing in it";
    EXPECT_EQ(colours.frame.getRubyFaceColor(), 0x0000FFu);
}

TEST(TextCommands, MoveAndIndentSetThePenAndTheRestOfThePage)
{
    TextRig rig(script([](CodeBuilder& code) {
        code.text(sjis("あ"));
        // Id 0 moves relative to the pen, 1 to an absolute place, and 2 adds an offset for the
        // lines that follow.
        code.command(MoveAndIndent, {{0, num(20)}});
        code.text(sjis("い"));
        code.command(NewLine);
        print(code, {num(1)});
        code.command(MoveAndIndent, {{1, num(50)}, {2, num(10)}});
        code.command(NewLine);
        print(code, {num(2)});
        // Without parameters the command repeats the mode and values it kept, which the record
        // holds in its last twelve bytes.
        code.command(MoveAndIndent);
        print(code, {num(3)});
        code.command(NewPage);
        code.text(sjis("う"));
    }));
    rig.startHoldingPrints();
    rig.releasePrint(1);
    // The first character is 16 wide, so the pen goes to 16 + 20 = 36, which becomes the indent.
    EXPECT_EQ(rig.page(), "あ[20]い/[36]") << "20 on from the pen; the next line starts there";
    EXPECT_EQ(rig.frame.getIndent(), 36);
    rig.releasePrint(2);
    EXPECT_EQ(rig.frame.getIndent(), 60) << "absolute 50 and a wrap offset of 10";
    EXPECT_EQ(rig.frame.getCurrentLineExtent(), 60);
    rig.releasePrint(3);
    EXPECT_EQ(rig.frame.getCurrentLineExtent(), 60) << "the last values again: the pen is there already";
    ASSERT_TRUE(rig.h.run());
    EXPECT_EQ(rig.frame.getIndent(), 0) << "the next page restores the indent";
    EXPECT_EQ(rig.page(), "う");

    TextRig far(script([](CodeBuilder& code) {
        // The sum of the two would overflow an int; the indent ends at the limit instead.
        code.command(MoveAndIndent, {{0, num(INT_MAX)}, {2, num(INT_MAX)}});
    }));
    ASSERT_TRUE(far.h.run());
    EXPECT_EQ(far.frame.getIndent(), TextFrame::MaxCoordinate);
}

TEST(TextCommands, RecordRoundTripsAndRefusesBrokenOnes)
{
    TextRig rig(script([](CodeBuilder& code) {
        code.command(PushFont, {{3, num(24)}, {4, num(0x123456)}});
        code.command(PageWithSnapshotFlag, {{0, num(0)}});
        code.command(MoveAndIndent, {{1, num(-5)}, {2, num(3)}});
    }));
    ASSERT_TRUE(rig.h.run());
    const Bytes saved = stagetest::record(rig.text);
    // One byte for the snapshot flag, four for the stack depth, 88 for each pushed state and
    // twelve for the last move.
    ASSERT_EQ(saved.size(), 1u + 4 + 88 + 12);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ((Bytes(saved.begin() + 1, saved.begin() + 5)), (Bytes{1, 0, 0, 0}));
    // The one pushed state takes the bytes 5 to 92: 80 for the font, then four each for face and
    // edge colour, low byte first. White and black are the colours the frame had, 0x123456 being
    // set only after the state was stored.
    EXPECT_EQ((Bytes(saved.begin() + 85, saved.begin() + 93)), (Bytes{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}))
        << "the pushed state holds the colours from before the push";
    // The move is three values: 1 for an absolute position, -5 as 0xFFFFFFFB with the low byte
    // first, and the offset 3.
    EXPECT_EQ((Bytes(saved.end() - 12, saved.end())),
              (Bytes{1, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}));

    TextRig other(script([](CodeBuilder&) {}));
    ASSERT_TRUE(stagetest::load(other.text, saved));
    EXPECT_EQ(stagetest::record(other.text), saved);
    EXPECT_EQ(other.frame.getFont()->height, 16) << "the frame keeps its own font";

    // The buffer is enlarged to fit 65 states, so its length agrees with the count and the depth
    // limit alone can refuse it.
    Bytes tooDeep = saved;
    stagetest::put32(tooDeep, 1, 65);
    tooDeep.resize(1 + 4 + 65 * 88 + 12);
    Bytes cut(saved.begin(), saved.end() - 1);
    for (const Bytes& broken : {tooDeep, cut}) {
        TextRig fresh(script([](CodeBuilder&) {}));
        EXPECT_FALSE(stagetest::load(fresh.text, broken));
        // The record's flag is off and a fresh executor's is on, so a partial load would show
        // here.
        EXPECT_TRUE(fresh.text.getSnapshotOnPage()) << "a refused record changes nothing";
        EXPECT_TRUE(fresh.text.getFontStack().empty());
    }

    EXPECT_TRUE(other.text.reset());
    EXPECT_EQ(stagetest::record(other.text), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
} // namespace velto::test
