// Click waits through the decoder over a real (headless) window: a stage
// plane filling the window with the message frame over its lower part, the
// wait ended by left presses on either and by Enter, not by other input;
// fast-forward, pause, skip and abort; the wait mark's commands and the
// executor's record.
#include "ClickRig.h"
#include "FixedGlyphs.h"
#include "SavedRecords.h"

#include "baselib/platform/VirtualKeys.h"
#include "engine/stage/TextWaitMark.h"
#include "tests/engine/decoder/Scripts.h"

#include <gtest/gtest.h>

#include <functional>

namespace velto::test {
namespace {

using namespace scripts;
using namespace zolib2::platform;
using namespace clickrig;
using qor::ClickCmdExecutor;
using qor::TextWaitMark;
using stagetest::sjis;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

// The codes stand here as an unscoped enum, so a name goes into command() as its plain number.
enum ClickCommand : std::uint16_t { Wait = 84, Frames = 85, Position = 86 };

// Text, then a click wait, then print 1, as a page of dialogue ends.
ScenarioBuilder dialogue()
{
    ScenarioBuilder s;
    // Parameter 1 adds one frame with the given resource number. Two of them are needed here: the
    // first test expects the mark to be scheduled, which it ties to having two frames to
    // alternate.
    s.code().command(Frames, {{1, num(0)}, {1, num(1)}});
    s.code().text(sjis("あい"));
    s.code().command(Wait, {{0, num(1)}});
    // The print after the wait is the tests' signal. While the wait holds, the script can't reach
    // it, so rig.printed() tells whether the wait has let go.
    print(s.code(), {num(1)});
    s.code().end();
    return s;
}

// Each case builds its own rig and brings the script to the wait before it makes its input. The
// states, the mark's parent and the hooks' log are then compared before and after, so a case can't
// profit from what an earlier one did.
TEST(ClickWait, LeftPressesOnTheStageOrTheFrameAndEnterEndTheWait)
{
    // Buttons are numbered 1 left, 2 middle and 3 right. FrameTop is the upper edge of the message
    // frame, so y = 30 hits the bare stage and FrameTop + 20 hits the frame lying over it.
    const struct {
        const char* name;
        std::function<void(ClickRig&)> input;
        bool ends;
    } cases[] = {
        {"left press on the stage", [](ClickRig& r) { r.press(1, 50, 30); }, true},
        {"left press on the message frame", [](ClickRig& r) { r.press(1, 50, FrameTop + 20); }, true},
        {"Enter", [](ClickRig& r) { r.tap(VK_RETURN); }, true},
        {"right click", [](ClickRig& r) { r.press(3, 50, 30); }, false},
        {"middle click", [](ClickRig& r) { r.press(2, 50, 30); }, false},
        {"wheel", [](ClickRig& r) { synthetic::mouseWheel(r.handle(), 1); }, false},
        {"another key", [](ClickRig& r) { r.tap(VK_SPACE); }, false},
        {"a move", [](ClickRig& r) { synthetic::mouseMove(r.handle(), 60, FrameTop + 10); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRig rig(dialogue());
        // The input has to come after the wait began. Made any earlier, it would test what happens
        // to clicks outside a wait.
        ASSERT_TRUE(rig.runUntil([&] { return rig.click.getState() == ClickCmdExecutor::Waiting; }));
        TextWaitMark& mark = rig.click.getWaitMark();
        EXPECT_EQ(mark.getParent(), &rig.frame);
        EXPECT_TRUE(mark.isVisible());
        EXPECT_TRUE(mark.isScheduled()) << "two frames animate";
        EXPECT_EQ(rig.log, (Strings{"first began", "second began"}));

        rig.input([&] { c.input(rig); });
        // The result isn't asserted, because for the inputs that end nothing the print doesn't
        // come and the call has to give up by itself. The next line compares the outcome with the
        // table.
        rig.runUntil([&] { return rig.printed(); });
        EXPECT_EQ(rig.printed(), c.ends);
        if (!c.ends) {
            EXPECT_EQ(rig.click.getState(), ClickCmdExecutor::Waiting);
            EXPECT_TRUE(mark.isVisible());
            continue;
        }
        EXPECT_EQ(rig.click.getState(), ClickCmdExecutor::Idle);
        // Ending the wait takes the mark out of the frame and off the schedule; being idle alone
        // wouldn't prove that nothing is left on screen.
        EXPECT_EQ(mark.getParent(), nullptr);
        EXPECT_FALSE(mark.isScheduled());
        // Both hooks hear of the end in the order in which they heard of the beginning, and once
        // each.
        EXPECT_EQ(rig.log, (Strings{"first began", "second began", "first ended", "second ended"}));
    }
}

TEST(ClickWait, FastForwardPassesTheWaitUnseen)
{
    ClickRig rig(dialogue());
    // Set before the script's first pass, so the click command finds fast-forward on when it is
    // reached. The mark then has no parent and the log stays empty, as if there had been no wait.
    rig.speed.setFast(true);
    ASSERT_TRUE(rig.runUntil([&] { return rig.printed(); }));
    EXPECT_EQ(rig.click.getWaitMark().getParent(), nullptr);
    EXPECT_TRUE(rig.log.empty()) << "no hook hears of it";

    // Turned on during a wait, through the player's skip of the command.
    ClickRig waiting(dialogue());
    ASSERT_TRUE(waiting.runUntil([&] { return waiting.click.getState() == ClickCmdExecutor::Waiting; }));
    // The flag goes on before the skip is sent, so the executor is already in fast-forward when
    // the decoder tells it to skip. The pair is what this half covers, not the flag alone.
    waiting.speed.setFast(true);
    waiting.h.decoder().skipCommand();
    ASSERT_TRUE(waiting.runUntil([&] { return waiting.printed(); }));
    EXPECT_EQ(waiting.click.getWaitMark().getParent(), nullptr);
}

TEST(ClickWait, APausedWaitTakesNoClickButASkip)
{
    ClickRig rig(dialogue());
    ASSERT_TRUE(rig.runUntil([&] { return rig.click.getState() == ClickCmdExecutor::Waiting; }));
    rig.pause.pause();
    // The empty input makes no event of its own. It is there for the passes in which the pause
    // reaches the executor before its state is checked; the one after resume() serves the same
    // end.
    rig.input([] {});
    EXPECT_EQ(rig.click.getState(), ClickCmdExecutor::Paused);
    // These two would each end a running wait, as the first test shows. Here they must be dropped
    // and not kept for later: after the resume the state has to be Waiting again, which a
    // remembered click would have turned into an end.
    rig.input([&] { rig.press(1, 50, 30); });
    rig.input([&] { rig.tap(VK_RETURN); });
    EXPECT_EQ(rig.click.getState(), ClickCmdExecutor::Paused);
    rig.pause.resume();
    rig.input([] {});
    ASSERT_EQ(rig.click.getState(), ClickCmdExecutor::Waiting);
    rig.input([&] { rig.press(1, 50, 30); });
    ASSERT_TRUE(rig.runUntil([&] { return rig.printed(); }));

    ClickRig skipped(dialogue());
    ASSERT_TRUE(skipped.runUntil([&] { return skipped.click.getState() == ClickCmdExecutor::Waiting; }));
    skipped.pause.pause();
    skipped.input([] {});
    // A skip gets through where a click doesn't. The executor is idle and the mark gone right
    // after the call, with the pause still in force; the script's print is awaited after the
    // resume.
    skipped.h.decoder().skipCommand();
    EXPECT_EQ(skipped.click.getState(), ClickCmdExecutor::Idle);
    EXPECT_EQ(skipped.click.getWaitMark().getParent(), nullptr);
    skipped.pause.resume();
    ASSERT_TRUE(skipped.runUntil([&] { return skipped.printed(); }));
}

TEST(ClickWait, AResetEndsThePendingWaitAndLaterClicksReachNothing)
{
    ClickRig rig(dialogue());
    ASSERT_TRUE(rig.runUntil([&] { return rig.click.getState() == ClickCmdExecutor::Waiting; }));
    // A held print stays unfinished, so the second run of the script stops at it and the counts at
    // the end can't move on.
    rig.h.recorder().setHolding(true);
    rig.h.decoder().reset();
    // The reset ends the wait within the call, without a further pass, and the hooks hear of that
    // end just as they do after a click.
    EXPECT_EQ(rig.click.getState(), ClickCmdExecutor::Idle);
    EXPECT_EQ(rig.click.getWaitMark().getParent(), nullptr);
    EXPECT_EQ(rig.log.back(), "second ended");
    // The executor's own reset is a separate step from the decoder's and empties the mark's frame
    // list. The frames come back when the restarted script runs its frame command again.
    rig.click.reset();
    EXPECT_TRUE(rig.click.getWaitMark().getFrames().empty());

    // The script starts over; its second wait is ended by one click only.
    ASSERT_TRUE(rig.runUntil([&] { return rig.click.getState() == ClickCmdExecutor::Waiting; }));
    // Both presses are made in one input, so the second one follows directly on the press that
    // ends the wait.
    rig.input([&] {
        rig.press(1, 50, 30);
        rig.press(1, 50, FrameTop + 20);
    });
    ASSERT_TRUE(rig.runUntil([&] { return rig.printed(); }));
    // One wait logs four entries, two hooks beginning and two ending. The wait cut off by the
    // reset and the one ended by the click give 2 * 4 = 8; a ninth would mean the second press had
    // been taken as well.
    EXPECT_EQ(rig.log.size(), 8u) << "the second press came after the wait had ended";
    // One call, because the first wait was reset before its script could get to the print.
    EXPECT_EQ(rig.h.recorder().calls().size(), 1u);
}

TEST(ClickWait, MarkCommandsSetFramesAndPlacement)
{
    ScenarioBuilder s;
    // Parameter 0 sets the duration for the frames named after it, so order matters: resource 0
    // comes before it and keeps 500, resource 1 comes after it and gets 200. The unknown parameter
    // 7 is passed over.
    s.code().command(Frames, {{1, num(0)}, {0, num(200)}, {1, num(1)}, {7, num(3)}});
    print(s.code(), {num(1)});
    s.code().command(Frames);
    s.code().command(Position, {{0, num(1)}});
    print(s.code(), {num(2)});
    s.code().command(Position, {{0, num(0)}, {1, num(5)}, {2, num(6)}, {3, num(1)}});
    print(s.code(), {num(3)});
    // Anchor 9 and alignment -1 are out of range and fall back to 2 and 0, while the offsets 7 and
    // 8 in the same command are still taken.
    s.code().command(Position, {{0, num(1)}, {3, num(9)}, {4, num(-1)}, {5, num(7)}, {6, num(8)}});
    print(s.code(), {num(4)});
    // The mode comes last here, so the command has to gather its parameters before it applies
    // them. The offsets aren't given and return to 0 from the 7 and 8 set before.
    s.code().command(Position, {{3, num(4)}, {4, num(3)}, {0, num(1)}});
    print(s.code(), {num(5)});
    s.code().command(Position, {{0, num(2)}, {1, num(50)}});
    s.code().command(Position);
    s.code().end();
    ClickRig rig(s);
    rig.h.recorder().setHolding(true);
    const TextWaitMark& mark = rig.click.getWaitMark();
    // Each print is held, which stops the script between two groups of commands. The checks after
    // next(n) see what the commands before print n did, because those behind it run in the
    // following runUntil.
    auto next = [&](std::size_t prints) {
        EXPECT_TRUE(rig.runUntil([&] { return rig.h.recorder().calls().size() == prints; }));
        rig.h.recorder().finish();
    };

    next(1);
    ASSERT_EQ(mark.getFrames().size(), 2u);
    EXPECT_EQ(mark.getFrames()[0].resource, 0);
    EXPECT_EQ(mark.getFrames()[0].duration, 500u) << "the default duration";
    EXPECT_EQ(mark.getFrames()[1].resource, 1);
    EXPECT_EQ(mark.getFrames()[1].duration, 200u);

    // {mode, x, y, anchor, alignment, across, along} after each command.
    using Placement = std::vector<int>;
    auto placement = [&] {
        return Placement{mark.getMode(),      mark.getAbsoluteX(),    mark.getAbsoluteY(),  mark.getAnchor(),
                         mark.getAlignment(), mark.getAcrossOffset(), mark.getAlongOffset()};
    };
    // Gives the mark values other than the defaults. Without this the next check couldn't tell a
    // command that writes the defaults from one that leaves the fields alone.
    rig.click.getWaitMark().setRelativePosition(4, 3, 1, 1);
    next(2);
    EXPECT_TRUE(mark.getFrames().empty()) << "an empty list only clears";
    EXPECT_EQ(placement(), (Placement{1, 0, 0, 2, 0, 0, 0})) << "relative with the defaults";
    next(3);
    EXPECT_EQ(placement(), (Placement{0, 5, 6, 2, 0, 0, 0}));
    next(4);
    EXPECT_EQ(placement(), (Placement{1, 5, 6, 2, 0, 7, 8})) << "out of range: the defaults";
    next(5);
    EXPECT_EQ(placement(), (Placement{1, 5, 6, 4, 3, 0, 0}));
    ASSERT_TRUE(rig.runUntil([&] { return rig.h.stopped(); }));
    EXPECT_EQ(placement(), (Placement{1, 5, 6, 4, 3, 0, 0})) << "another mode, or nothing given: no change";
}

TEST(ClickWait, RecordIsTheMarksBlockAndABrokenOneFailsTheLoad)
{
    ScenarioBuilder s;
    // The duration stands first and so covers both frames, and the resources are in falling order,
    // so a record that lost the order or the duration would show.
    s.code().command(Frames, {{0, num(120)}, {1, num(1)}, {1, num(0)}});
    s.code().command(Position, {{0, num(0)}, {1, num(3)}, {2, num(4)}});
    s.code().end();
    ClickRig rig(s);
    ASSERT_TRUE(rig.runUntil([&] { return rig.h.stopped(); }));
    const Bytes saved = stagetest::record(rig.click);
    // The executor adds nothing of its own to the block; whatever state it is in, such as a wait,
    // isn't part of it.
    EXPECT_EQ(saved, stagetest::record(rig.click.getWaitMark()));

    // This rig's script isn't run, so the two frames found after the load can't come from its own
    // frame command.
    ClickRig other(dialogue());
    ASSERT_TRUE(stagetest::load(other.click, saved));
    EXPECT_EQ(stagetest::record(other.click), saved);
    EXPECT_EQ(other.click.getWaitMark().getFrames().size(), 2u);
    EXPECT_EQ(other.click.getWaitMark().getParent(), nullptr) << "a load shows nothing";

    Bytes wrongTag = saved;
    wrongTag[0] ^= 1;
    Bytes tooMany = saved;
    // Puts a frame count one above the limit at byte offset 32 while the rest of the block stays
    // that of two frames.
    stagetest::put32(tooMany, 32, TextWaitMark::MaxFrameCount + 1);
    for (const Bytes& broken : {wrongTag, tooMany})
        EXPECT_FALSE(stagetest::load(other.click, broken));

    // Nothing is checked about the mark after a refused load; reset() is what brings it back to no
    // frames and anchor 2.
    EXPECT_TRUE(other.click.reset());
    EXPECT_TRUE(other.click.getWaitMark().getFrames().empty());
    EXPECT_EQ(other.click.getWaitMark().getAnchor(), 2);
}

TEST(ClickWait, HooksAreKeptOnceAndRemoved)
{
    ClickRig rig(dialogue());
    // The rig has already added both hooks. Removing the first one twice and adding a null one
    // must both be harmless, and the log then holds the second hook's entries alone.
    rig.click.removeHook(&rig.first);
    rig.click.removeHook(&rig.first);
    rig.click.addHook(nullptr);
    ASSERT_TRUE(rig.runUntil([&] { return rig.click.getState() == ClickCmdExecutor::Waiting; }));
    rig.input([&] { rig.tap(VK_RETURN); });
    EXPECT_EQ(rig.log, (Strings{"second began", "second ended"}));
}

} // namespace
} // namespace velto::test
