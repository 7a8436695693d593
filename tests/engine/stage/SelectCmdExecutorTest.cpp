// Choices through the decoder, with the message frame (fixed glyphs, 16
// pixels a character) on a plane in a real window driven by synthetic
// input: the mouse on the frame, the keys on the plane, the branch taken,
// the rules for adding a choice, pause, skip and abort, the wait mark's
// commands, and the saved record.
#include "FixedGlyphs.h"
#include "SavedRecords.h"

#include "baselib/app/GameScreen.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseListener.h"
#include "engine/stage/SelectCmdExecutor.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "engine/stage/TextWaitMark.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace velto::test {
namespace {

using namespace scripts;
using namespace zolib2::platform;
using qor::SelectCmdExecutor;
using stagetest::sjis;
using Strings = std::vector<std::string>;

// Each test builds a script, runs it through the decoder in a ChoiceStage, and checks the
// executor, the frame's regions and the strings the script prints. An add command puts a choice's
// text into the frame as a region and its target and expression into the executor; the select
// command then waits for mouse or keys. Input has to come after selecting() has brought the script
// to that wait. A pick leaves the script standing, so printed() runs it on before reading what was
// printed.
constexpr std::uint16_t Select = 88;
constexpr std::uint16_t AddChoice = 89;
constexpr std::uint16_t MarkFrames = 90;
constexpr std::uint16_t MarkPosition = 91;

// Where the frame sits in the window; its layout rectangle is 80 wide, five
// characters a line.
constexpr int FrameX = 40;
constexpr int FrameY = 100;

// Puts the text in front of the other parameters as number 1, converted from the source's UTF-8 to
// the script's Shift-JIS. In the scripts below 0 is the condition for showing the choice, 2 the
// target, 3 the expression and 4 the colour. more is taken by value, so inserting leaves the
// caller's list alone.
void choice(CodeBuilder& c, const char* utf8, std::vector<Param> more = {})
{
    more.insert(more.begin(), Param{1, str(sjis(utf8))});
    c.command(AddChoice, more);
}

zolib2::MainFrameSettings windowSettings()
{
    zolib2::MainFrameSettings s;
    s.className = "ChoiceWindow";
    s.clientWidth = 320;
    s.clientHeight = 240;
    return s;
}

// Adds nothing to its base. The stage needs an object that can hold the frame and take the
// keyboard focus.
class Plane : public zolib2::InputableComponent {};

// The script, the frame on a plane that fills the window and has the
// keyboard focus, and the executor over them.
struct ChoiceStage {
    // Builds from the outside in: window, root component, plane, frame, executor. Each step hands
    // a pointer or reference to the next one, so the order is fixed.
    explicit ChoiceStage(const ScenarioBuilder& scenario) : h(scenario), window(windowSettings())
    {
        // gtest's ASSERT macros return from the function, which a constructor does not permit, so
        // a missing window is reported by an exception.
        if (!window.create(nullptr))
            throw std::runtime_error("no window");
        window.show(SW_SHOW);
        root = std::make_unique<zolib2::MouseScreenComponent>(window);
        root->setVisible(true);
        root->setKeyEnabled(true);
        // Has to match the client size in windowSettings(), or part of the window would lie
        // outside the plane.
        plane.setBounds(0, 0, 320, 240);
        plane.setVisible(true);
        plane.setKeyEnabled(true);
        // The tree gets bare pointers: plane stays a member here and the frame stays in its
        // unique_ptr.
        root->addChild(&plane);
        // Asked for once the plane is visible, takes keys and hangs in the tree. The key tests
        // rely on it, as tap() sends its keys to the window and not to a component.
        plane.requestFocus();
        auto fixed = std::make_unique<stagetest::FixedGlyphGenerator>();
        glyphs = fixed.get();
        frame = std::make_unique<qor::TextFrame>(&h.scenario(), &history, std::move(fixed));
        plane.addChild(frame.get());
        frame->setFrame(FrameX, FrameY, 0, 0, 80, 100, -1, qor::TextFrame::SetAll);
        // The executor works on the frame, plane, speed and scenario through plain pointers, so
        // all four must outlive it.
        select = std::make_unique<SelectCmdExecutor>(frame.get(), &plane, &speed, &h.scenario());
        h.decoder().registerExecutor(select.get());
        // Gives the mouse a known place. Window position 1, 1 is off the frame, which starts at
        // 40, 100, so no choice begins highlighted.
        input([&] { synthetic::mouseMove(handle(), 1, 1); });
    }
    // Takes things down against the order of building: the executor points to the frame and the
    // plane, the frame hangs in the plane, and the root was made from the window.
    ~ChoiceStage()
    {
        select.reset();
        frame.reset();
        root.reset();
        // The message queue is shared by the whole process. Emptying the window messages and then
        // the queue keeps leftovers of this stage from reaching the next one.
        drainWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }

    WindowHandle handle() { return window.getHandle(); }
    // Makes the input and carries it through both queues before returning: first the window's
    // messages, then the library's own queue, which handling those messages may have filled. A
    // caller can check the effect on the next line.
    void input(const std::function<void()>& make)
    {
        make();
        pumpWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }
    // In the frame's coordinates.
    void move(int x, int y)
    {
        input([&] { synthetic::mouseMove(handle(), FrameX + x, FrameY + y); });
    }
    // Press and release at one point, sent in a single input() call. Button 1 is the left one and
    // 3 the right one.
    void click(int x, int y, int button = 1)
    {
        input([&] {
            synthetic::mouseButton(handle(), button, true, FrameX + x, FrameY + y);
            synthetic::mouseButton(handle(), button, false, FrameX + x, FrameY + y);
        });
    }
    void tap(unsigned key)
    {
        input([&] {
            synthetic::key(handle(), key, true);
            synthetic::key(handle(), key, false);
        });
    }
    // Not a plain query: it runs the script on before looking at the state. The limit is needed
    // because a script waiting for a pick does not end by itself.
    bool selecting()
    {
        h.run(200);
        return select->getState() == SelectCmdExecutor::Selecting;
    }
    // Runs the script on first, since after a pick the branch taken has yet to print.
    Strings printed()
    {
        h.run();
        return h.recorder().printed();
    }
    // The frame's highlight flags, region by region.
    std::vector<bool> highlights() const
    {
        std::vector<bool> flags;
        for (const qor::TextAreaRegion& region : frame->getRegions())
            flags.push_back(region.highlighted);
        return flags;
    }
    // The executor reports the highlighted choice by region id, not by its place in the list, with
    // -1 for none. Expected values therefore go through the frame's base id.
    int regionId(int index) const { return frame->getRegionIdBase() + index; }

    // Declared first and so destroyed last: the frame and the executor hold pointers to its
    // scenario.
    ScriptHarness h;
    zolib2::GameScreen window;
    std::unique_ptr<zolib2::MouseScreenComponent> root;
    Plane plane;
    qor::TextHistoryBuffer history;
    // Not owned. The frame has the generator, so this may be read only while the frame lives; the
    // tests look up in it which characters were drawn and in what colour.
    stagetest::FixedGlyphGenerator* glyphs = nullptr;
    std::unique_ptr<qor::TextFrame> frame;
    // Shared with the executor, which turns fast-forward off here when a selection starts.
    qor::ExecSpeed speed;
    std::unique_ptr<SelectCmdExecutor> select;
};

// Three one-character choices, each printing its name when picked.
ScenarioBuilder threeChoices()
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    choice(c, "あ", {{2, label("a")}});
    choice(c, "い", {{2, label("b")}});
    choice(c, "う", {{2, label("c")}});
    c.command(Select);
    c.end();
    for (const char* name : {"a", "b", "c"}) {
        c.label(name);
        printString(c, str(name));
        // Without this end a pick of "a" would run on into the print of "b".
        c.end();
    }
    return s;
}

// The second line decides most of it: at y 24 the wrapped choice covers one character, the second
// choice two, and the rest of the line is empty. A choice's area is therefore its text and not a
// box around its lines.
TEST(Choices, TheMouseHighlightsTheChoiceUnderItAndPicksIt)
{
    // The first choice wraps: "あいうえお" on the first line, "か" on the
    // second, followed there by "はい" (x 17 to 47).
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    choice(c, "あいうえおか", {{2, label("first")}});
    choice(c, "はい", {{2, label("second")}});
    c.command(Select);
    printString(c, str("after"));
    c.end();
    c.label("first");
    printString(c, str("first"));
    c.end();
    c.label("second");
    printString(c, str("second"));
    c.end();

    ChoiceStage st(s);
    ASSERT_TRUE(st.selecting());
    // The wait mark hangs in the frame only while the selection waits, so its parent tells whether
    // it is in place.
    EXPECT_EQ(st.select->getWaitMark().getParent(), st.frame.get());
    const int first = st.regionId(0), second = st.regionId(1);

    const struct {
        int x, y;
        int highlighted;
    } moves[] = {
        {8, 8, first},    {8, 24, first}, // either line of the wrapped choice
        {30, 24, second}, {70, 24, -1},   // past the text on its line
        {30, 24, second}, {-20, -20, -1}, // off the frame
    };
    // The moves follow each other on one stage, so a row also checks that the highlight of the row
    // before is dropped. At 70, 24 the id is -1, which equals neither region, and both flags must
    // be false.
    for (const auto& m : moves) {
        st.move(m.x, m.y);
        EXPECT_EQ(st.select->getHighlighted(), m.highlighted) << m.x << ", " << m.y;
        EXPECT_EQ(st.highlights(), (std::vector<bool>{m.highlighted == first, m.highlighted == second}));
    }

    st.click(70, 24);
    st.click(8, 24, 3);
    EXPECT_TRUE(st.selecting()) << "a click beside the choices, or a right click, picks nothing";
    st.click(8, 24);
    // Already idle right after the click, before the script has run any further.
    EXPECT_EQ(st.select->getState(), SelectCmdExecutor::Idle);
    EXPECT_EQ(st.printed(), Strings{"first"});
    EXPECT_EQ(st.highlights(), (std::vector<bool>{true, false})) << "the pick stays highlighted on the page";
    EXPECT_EQ(st.select->getWaitMark().getParent(), nullptr);
    EXPECT_TRUE(st.select->getChoices().empty());

    st.move(30, 24);
    EXPECT_EQ(st.highlights(), (std::vector<bool>{true, false})) << "no longer listening";
}

// With nothing highlighted, Down and Right start at the first choice, Up and Left at the last.
// Four times Down goes a, b, c and round to a; Up twice goes c, b.
TEST(Choices, KeysMoveTheHighlightWithWrapAndEnterPicks)
{
    const struct {
        std::vector<unsigned> keys;
        const char* picked;
    } cases[] = {
        {{VK_DOWN}, "a"},
        {{VK_UP}, "c"},
        {{VK_RIGHT}, "a"},
        {{VK_LEFT}, "c"},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, "a"},
        {{VK_UP, VK_UP}, "b"},
        {{VK_DOWN, VK_RIGHT, VK_UP}, "a"},
        {{VK_RETURN, 'A', VK_SPACE, VK_DOWN}, "a"}, // Enter with nothing highlighted, other keys: nothing
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.picked);
        ChoiceStage st(threeChoices());
        ASSERT_TRUE(st.selecting());
        for (unsigned key : tc.keys)
            st.tap(key);
        // Still waiting after the listed keys, so the Enter that follows is the one that picks. In
        // the last case this shows that an Enter without a highlight was ignored.
        ASSERT_TRUE(st.selecting());
        st.tap(VK_RETURN);
        EXPECT_EQ(st.printed(), Strings{tc.picked});
    }
}

// The variable shows whether and when an expression ran. It must be 0 while the selection waits
// and hold its new value by the time the target or the next command prints it.
TEST(Choices, APickRunsItsExpressionThenJumpsOrStacksItsTarget)
{
    struct Case {
        const char* name;
        std::function<void(CodeBuilder&, int)> script;
        Strings printed;
    };
    const Case cases[] = {
        {"jump",
         [](CodeBuilder& c, int v) {
             // Prints 5 alone: the expression ran before the jump, and the jump passed over
             // "after".
             choice(c, "x", {{2, label("target")}, {3, set(v, 5)}});
             c.command(Select);
             printString(c, str("after"));
             c.end();
             c.label("target");
             print(c, {var(v)});
         },
         {"5"}},
        {"pushed: a later return goes to the target",
         [](CodeBuilder& c, int v) {
             choice(c, "x", {{2, label("target")}, {3, set(v, 5)}});
             // Parameter 1 set to 1 stacks the target. The script goes on and prints "after", then
             // Return takes the target off the stack and 5 is printed there.
             c.command(Select, {{1, num(1)}});
             printString(c, str("after"));
             c.command(Return);
             c.end();
             c.label("target");
             print(c, {var(v)});
         },
         {"after", "5"}},
        {"only an expression: on after the selection",
         [](CodeBuilder& c, int v) {
             // With no target there is nowhere to jump, so the script goes on behind the select
             // command with the variable already 7.
             choice(c, "x", {{3, set(v, 7)}});
             c.command(Select, {{0, num(3)}});
             print(c, {var(v)});
         },
         {"7"}},
        {"the expressions of the others never run",
         [](CodeBuilder& c, int v) {
             // The first choice is picked and sets 1. Had the expression of the second run too, 2
             // could be printed.
             choice(c, "x", {{3, set(v, 1)}});
             choice(c, "y", {{3, tools::assign(static_cast<std::uint32_t>(v), num(2))}});
             c.command(Select);
             print(c, {var(v)});
         },
         {"1"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ScenarioBuilder s;
        int v = s.intVariable("v");
        tc.script(s.code(), v);
        // Closes the script behind its last print, which the cases leave open.
        s.code().end();
        ChoiceStage st(s);
        ASSERT_TRUE(st.selecting());
        EXPECT_EQ(st.h.variables().getInt(v), 0) << "nothing runs before the pick";
        // Down from no highlight lands on the first choice, so Enter picks "x" in each case.
        st.tap(VK_DOWN);
        st.tap(VK_RETURN);
        EXPECT_EQ(st.printed(), tc.printed);
        // A plain jump leaves nothing on the return stack, and the stacked target was taken off by
        // the script's own Return.
        EXPECT_TRUE(st.h.reader().getReturnStack().empty());
    }
}

// Seven add commands leave four choices: "A", "A" again, "E" and "E" again. A choice needs a
// target inside the code or an expression, and missing or empty text is filled in from the choice
// before.
TEST(Choices, OnlyShownChoicesWithTextAndSomewhereToGoAreAdded)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    choice(c, "A", {{2, label("end")}});
    choice(c, "", {{2, label("end")}});                     // repeats "A"
    choice(c, "B", {{0, num(0)}, {2, label("end")}});       // not shown
    choice(c, "C");                                         // nowhere to go
    choice(c, "D", {{2, num(100000)}});                     // a target outside the code is none
    choice(c, "E", {{2, num(-7)}, {3, num(0)}});            // likewise; the expression keeps it
    c.command(AddChoice, {{2, label("end")}, {5, num(1)}}); // no text given: repeats "E"
    c.command(Select);
    c.label("end");
    c.end();

    ChoiceStage st(s);
    ASSERT_TRUE(st.selecting());
    const auto& choices = st.select->getChoices();
    ASSERT_EQ(choices.size(), 4u);
    std::string shown;
    for (const auto& region : st.frame->getRegions())
        shown += std::to_string(region.items.size());
    // One drawn character in each of four regions; a refused choice leaves no region behind in the
    // frame.
    EXPECT_EQ(shown, "1111");
    EXPECT_EQ(st.glyphs->draws.at(0).code, stagetest::code("A"));
    EXPECT_EQ(st.glyphs->draws.at(1).code, stagetest::code("A"));
    EXPECT_EQ(st.glyphs->draws.at(2).code, stagetest::code("E"));
    EXPECT_EQ(st.glyphs->draws.at(3).code, stagetest::code("E"));
    // Target -7 lies outside the code and is stored as none. The expression alone carries this
    // choice.
    EXPECT_EQ(choices[2].target, SelectCmdExecutor::NoOffset);
    EXPECT_NE(choices[2].expression, SelectCmdExecutor::NoOffset);
    EXPECT_EQ(choices[3].target, st.h.labelOffset("end"));
    // Only the text is repeated. The expression of the choice before is not taken over.
    EXPECT_EQ(choices[3].expression, SelectCmdExecutor::NoOffset);
}

// The colour belongs to the executor and lasts from one add command to the next. Around each
// choice text it replaces the frame's own face colour, which is white here.
TEST(Choices, TheChoiceColourPaintsChoiceTextsUntilTurnedOff)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    choice(c, "あ", {{2, label("end")}, {4, num(0x00FF00)}});
    choice(c, "い", {{2, label("end")}});                      // the colour stays set
    // One more than the largest 0xRRGGBB value, 0xFFFFFF, turns the colour off. It already applies
    // to this command's own text, which is drawn white.
    choice(c, "う", {{2, label("end")}, {4, num(0x1000000)}}); // off
    c.command(Select);
    c.label("end");
    c.end();

    ChoiceStage st(s);
    ASSERT_TRUE(st.selecting());
    ASSERT_EQ(st.glyphs->draws.size(), 3u);
    EXPECT_EQ(st.glyphs->draws[0].faceColor, 0x00FF00u);
    EXPECT_EQ(st.glyphs->draws[1].faceColor, 0x00FF00u);
    EXPECT_EQ(st.glyphs->draws[2].faceColor, 0xFFFFFFu);
    EXPECT_EQ(st.frame->getFaceColor(), 0xFFFFFFu) << "the frame's own colour comes back";
    EXPECT_FALSE(st.select->isColorSet());
    // Turning the colour off clears the flag only; the last value stays stored.
    EXPECT_EQ(st.select->getColor(), 0x00FF00u);
}

// The first select command has no choices and the second has one. The held print between them
// stops the script, so the fast-forward flag can be read after each.
TEST(Choices, FastForwardEndsOnlyWhenThereIsSomethingToChoose)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Select);
    printString(c, str("none"));
    choice(c, "x", {{2, label("end")}});
    c.command(Select);
    c.label("end");
    printString(c, str("end"));
    c.end();

    ChoiceStage st(s);
    st.speed.setFast(true);
    st.h.recorder().setHolding(true);
    st.h.run(200);
    EXPECT_EQ(st.h.recorder().printed(), Strings{"none"});
    EXPECT_TRUE(st.speed.isFast()) << "no choices: on at once, fast-forward untouched";
    // New prints are no longer held, but the one in progress still is, so it has to be finished by
    // hand.
    st.h.recorder().setHolding(false);
    st.h.recorder().finish();
    ASSERT_TRUE(st.selecting());
    EXPECT_FALSE(st.speed.isFast());
    st.tap(VK_DOWN);
    st.tap(VK_RETURN);
    EXPECT_EQ(st.printed(), (Strings{"none", "end"}));
}

// Three ways to disturb a waiting selection: a pause keeps it but makes it deaf, skipping leaves
// it waiting, and a decoder reset ends it.
TEST(Choices, PauseHoldsTheSelectionSkipCannotEndItAbortDoes)
{
    ChoiceStage st(threeChoices());
    ASSERT_TRUE(st.selecting());
    st.h.decoder().paused({nullptr, qor::PauseEvent::Paused});
    EXPECT_EQ(st.select->getState(), SelectCmdExecutor::PausedSelecting);
    st.tap(VK_DOWN);
    // The point lies on the first choice and would pick it if the selection were listening.
    st.click(8, 8);
    EXPECT_EQ(st.select->getHighlighted(), -1) << "input while paused does nothing";
    st.h.decoder().resumed({nullptr, qor::PauseEvent::Resumed});
    st.h.decoder().skipCommand();
    st.h.decoder().skipText();
    ASSERT_TRUE(st.selecting());
    st.tap(VK_UP);
    EXPECT_EQ(st.select->getHighlighted(), st.regionId(2));

    // Unlike a pick, which empties the list of choices, this leaves all three in place while the
    // state goes idle and the mark is taken down.
    st.h.decoder().reset();
    EXPECT_EQ(st.select->getState(), SelectCmdExecutor::Idle);
    EXPECT_NE(st.h.decoder().getState(), qor::Decoder::Executing) << "the command finished";
    EXPECT_EQ(st.select->getWaitMark().getParent(), nullptr);
    EXPECT_EQ(st.select->getChoices().size(), 3u) << "abort keeps the choices";
}

// The two print commands serve as stops: the recorder holds the script at each, so the mark can be
// looked at between one group of commands and the next.
TEST(Choices, MarkCommandsSetTheSelectionsOwnMark)
{
    ScenarioBuilder s;
    for (const char* name : {"m0", "m1"})
        s.resource(name, "image", "file-iar", "x");
    CodeBuilder& c = s.code();
    // Parameters are read in order, and a duration counts for the frames after it. Resource 0
    // comes before any duration and gets 500, resource 1 gets 200, and the unknown parameter 7 is
    // passed over.
    c.command(MarkFrames, {{1, num(0)}, {0, num(200)}, {1, num(1)}, {7, num(9)}});
    // Mode 1 places the mark relative to the text. Anchor 9 and alignment 7 are out of range and
    // leave 2 and 0, while the offsets 3 and 4 are taken.
    c.command(MarkPosition, {{0, num(1)}, {3, num(9)}, {4, num(7)}, {5, num(3)}, {6, num(4)}});
    c.command(Print);
    c.command(MarkPosition, {{0, num(0)}, {1, num(5)}, {2, num(7)}});
    // Mode 2 does not exist, so the 50 that comes with it must not replace the x of 5 set just
    // before.
    c.command(MarkPosition, {{0, num(2)}, {1, num(50)}});
    c.command(Print);
    // Without parameters the command leaves the mark with no frames.
    c.command(MarkFrames);
    c.end();

    ChoiceStage st(s);
    qor::TextWaitMark& mark = st.select->getWaitMark();
    auto frames = [&] {
        std::string out;
        for (const auto& f : mark.getFrames())
            out += std::to_string(f.resource) + ":" + std::to_string(f.duration) + " ";
        return out;
    };
    st.h.recorder().setHolding(true);
    st.h.run(200);
    EXPECT_EQ(frames(), "0:500 1:200 ");
    EXPECT_EQ(mark.getMode(), qor::TextWaitMark::RelativeToText);
    EXPECT_EQ((std::vector<int>{mark.getAnchor(), mark.getAlignment(), mark.getAcrossOffset(),
                                mark.getAlongOffset()}),
              (std::vector<int>{2, 0, 3, 4}))
        << "an anchor or alignment out of range keeps its default";
    st.h.recorder().finish();
    st.h.run(200);
    EXPECT_EQ(mark.getMode(), qor::TextWaitMark::Absolute);
    EXPECT_EQ(std::make_pair(mark.getAbsoluteX(), mark.getAbsoluteY()), std::make_pair(5, 7))
        << "an unknown mode changes nothing";
    st.h.recorder().finish();
    ASSERT_TRUE(st.h.run());
    EXPECT_EQ(frames(), "");
}

// The record is one byte for whether the colour is set, the colour in four little-endian bytes,
// and from offset 5 on the mark's own record. The broken records are cut or changed at these
// offsets.
TEST(ChoiceRecord, RoundTripsAndRefusesBrokenOnes)
{
    // The colour comes from a choice command, the mark's settings directly.
    ScenarioBuilder s;
    s.resource("m0", "image", "file-iar", "x");
    // The expression is there so that the choice has something to do and is added.
    choice(s.code(), "x", {{3, num(0)}, {4, num(0x123456)}});
    s.code().end();
    ChoiceStage st(s);
    ASSERT_TRUE(st.h.run());
    qor::TextWaitMark& mark = st.select->getWaitMark();
    mark.setRelativePosition(3, 1, -2, 6);
    mark.addFrame(0, 300);

    const std::vector<std::uint8_t> saved = stagetest::record(*st.select);
    std::vector<std::uint8_t> expected = {1, 0x56, 0x34, 0x12, 0};
    for (std::uint8_t b : stagetest::record(mark))
        expected.push_back(b);
    ASSERT_EQ(saved, expected);

    SelectCmdExecutor other(st.frame.get(), &st.plane, &st.speed, &st.h.scenario());
    // Followed by the next record, which stays unread.
    std::vector<std::uint8_t> stream = saved;
    // A load that read too far would swallow this byte, and one that read too little would leave
    // more than one.
    stream.push_back(0xEE);
    zolib2::MemoryInputStream in(stream.data(), stream.size());
    ASSERT_TRUE(other.load(in));
    EXPECT_EQ(in.remaining(), 1u);
    EXPECT_EQ(stagetest::record(other), saved);
    EXPECT_EQ(other.getWaitMark().getFrames().size(), 1u);

    // Goes further than aborting a selection: the colour, the choices and the mark's settings
    // return to their start values, the anchor from 3 to 2.
    ASSERT_TRUE(st.select->reset());
    EXPECT_FALSE(st.select->isColorSet());
    EXPECT_EQ(st.select->getColor(), 0u);
    EXPECT_TRUE(st.select->getChoices().empty());
    EXPECT_TRUE(mark.getFrames().empty());
    EXPECT_EQ(mark.getAnchor(), 2);

    // Each broken record fails and leaves the colour as it was.
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(saved.begin(), saved.begin() + n); };
    std::vector<std::uint8_t> badTag = saved, badColor = saved;
    // Offset 5 is the first byte of the mark's block.
    badTag[5] ^= 0xFF;
    // The value that switches the colour off in a command is refused in a record.
    stagetest::put32(badColor, 1, 0x1000000);
    const std::pair<const char*, std::vector<std::uint8_t>> broken[] = {
        {"empty", {}},
        {"cut in the colour", cut(3)},
        {"no mark block", cut(5)},
        {"mark block cut in its settings", cut(5 + 12)},
        {"not a mark block", badTag},
        {"colour beyond 0xRRGGBB", badColor},
    };
    // The cases share one executor that still holds the colour loaded above. A load that stored
    // the colour before finding the fault would show here, above all in the cases broken behind
    // it.
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(stagetest::load(other, bytes));
        EXPECT_TRUE(other.isColorSet());
        EXPECT_EQ(other.getColor(), 0x123456u);
    }
}

} // namespace
} // namespace velto::test
