// The wait command, the skip-mode commands and the engine's pause, run
// through the decoder on a fake clock.
#include "tests/engine/decoder/Scripts.h"

#include "baselib/loop/MessageQueue.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "engine/script/BitSet.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseState.h"
#include "engine/script/SkipmodeCmdExecutor.h"
#include "engine/script/WaitCmdExecutor.h"

#include "tests/support/SpeedEventLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velto::test {
namespace {

using namespace scripts;
using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Drives wait, skip-mode and pause handling through a real decoder whose clock the harness moves,
// so a wait of seconds can be checked to within a few steps. SpeedRig joins the parts: both
// executors share one ExecSpeed, the decoder listens to the pause state, and a log records each
// change of speed. The tests either run a script to its end and measure the time, or start it,
// pump the clock part of the way, step in with a skip, abort or pause, and then let it finish.
enum SpeedCommand : std::uint16_t { Allow = 48, TextRead = 49, QueryFast = 50, Wait = 56 };

// The speed pieces as the environment wires them, over the script harness.
struct SpeedRig : qor::DecoderListener {
    explicit SpeedRig(const ScenarioBuilder& s, int textCount = 8)
        : h(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true}),
          speed(std::make_shared<qor::ExecSpeed>()), readTexts(textCount),
          skipmode(speed.get(), &readTexts, &h.variables()), wait(speed)
    {
        h.decoder().registerExecutor(&skipmode);
        h.decoder().registerExecutor(&wait);
        h.decoder().addListener(this);
        pause.addListener(&h.decoder());
        speed->addListener(&log);
    }

    // The time is taken inside the callback, so whatever the harness still does after the stop is
    // not measured.
    void decoderStopped(qor::Decoder*, bool) override { stoppedAt = h.clock().now(); }

    // Runs the script to its end; the time it took on the fake clock.
    std::uint32_t runTime()
    {
        std::uint32_t start = h.clock().now();
        EXPECT_TRUE(h.run());
        return stoppedAt - start;
    }

    // Members are built in the order declared here, not in that of the initializer list. The
    // executors below take pointers to speed, readTexts and the harness's variables, so these must
    // stay above them.
    ScriptHarness h;
    std::shared_ptr<qor::ExecSpeed> speed;
    qor::BitSet readTexts;
    qor::SkipmodeCmdExecutor skipmode;
    qor::WaitCmdExecutor wait;
    qor::PauseState pause;
    SpeedEventLog log;
    std::uint32_t stoppedAt = 0;
};

// An option left empty adds no parameter, so the command falls back on its default: the wait gives
// way to fast-forward and can be clicked away.
void waitCommand(CodeBuilder& code, int ms, std::optional<bool> ignoresFast = {},
                 std::optional<bool> clickable = {})
{
    std::vector<Param> params{{0, num(ms)}};
    if (ignoresFast)
        params.push_back({1, num(*ignoresFast)});
    if (clickable)
        params.push_back({2, num(*clickable)});
    code.command(Wait, params);
}

// Time a whole script takes that does nothing but pass a few steps.
constexpr std::uint32_t AtOnce = 50;

TEST(WaitCommand, WaitsItsTimeUnlessZeroOrCutByFastForward)
{
    struct Case {
        int ms;
        bool fast;
        std::optional<bool> ignoresFast, clickable;
        bool waits;
    };
    // Fast-forward cuts a wait only if it is clickable and does not ignore fast-forward. The last
    // case has fast-forward on and says nothing about ignoring it, yet waits its full 1000 ms
    // because it is not clickable. Zero and negative times end at once.
    const Case cases[] = {
        {1000, false, {}, {}, true},   {0, false, {}, {}, false},        {-5, false, {}, {}, false},
        {1000, true, {}, {}, false},   {1000, true, false, true, false}, {1000, true, true, {}, true},
        {1000, true, {}, false, true},
    };
    for (const Case& c : cases) {
        ScenarioBuilder s;
        waitCommand(s.code(), c.ms, c.ignoresFast, c.clickable);
        s.code().end();
        SpeedRig rig(s);
        rig.speed->setFast(c.fast);
        std::uint32_t took = rig.runTime();
        if (c.waits) {
            EXPECT_GE(took, 1000u) << c.ms << " fast " << c.fast;
            EXPECT_LT(took, 1000u + AtOnce) << c.ms << " fast " << c.fast;
        } else {
            EXPECT_LT(took, AtOnce) << c.ms << " fast " << c.fast;
        }
        EXPECT_EQ(rig.wait.getState(), qor::WaitCmdExecutor::Idle);
    }
}

TEST(WaitCommand, APausedWaitEndsShortlyAfterTheLastResume)
{
    ScenarioBuilder s;
    waitCommand(s.code(), 5000);
    s.code().end();
    SpeedRig rig(s);
    rig.h.decoder().start(0);
    rig.h.pumpFor(1000);
    ASSERT_EQ(rig.wait.getState(), qor::WaitCmdExecutor::Waiting);
    // Pauses are counted, so these two calls need two resumes before the wait can go on.
    rig.pause.pause();
    rig.pause.pause();
    rig.h.pumpFor(2000);
    EXPECT_EQ(rig.wait.getState(), qor::WaitCmdExecutor::Paused);
    EXPECT_EQ(rig.h.decoder().getState(), qor::Decoder::PausedExecuting);

    // Neither a skip nor an abort ends a paused wait.
    rig.h.decoder().skipCommand();
    rig.wait.abort();
    rig.pause.resume();
    // The clock is now near 1000 + 2000 + 6000 = 9000 ms, well past the 5000 ms the wait was
    // given.
    rig.h.pumpFor(6000);
    EXPECT_FALSE(rig.h.stopped()) << "one pause is still held, past the wait's own end";

    std::uint32_t resumedAt = rig.h.clock().now();
    rig.pause.resume();
    ASSERT_TRUE(rig.h.run());
    // About 4000 ms of the wait were left when it was paused. They are not made up: after the last
    // resume the wait ends once ResumeDelay has passed.
    std::uint32_t after = rig.stoppedAt - resumedAt;
    EXPECT_GE(after, qor::WaitCmdExecutor::ResumeDelay);
    EXPECT_LT(after, qor::WaitCmdExecutor::ResumeDelay + AtOnce);
}

TEST(WaitCommand, ThePlayersSkipEndsOnlyAClickableWait)
{
    for (bool clickable : {true, false}) {
        ScenarioBuilder s;
        waitCommand(s.code(), 1000, {}, clickable);
        s.code().end();
        SpeedRig rig(s);
        std::uint32_t start = rig.h.clock().now();
        rig.h.decoder().start(0);
        rig.h.pumpFor(100);
        // The skip comes at about 100 ms. A clickable wait ends within the next few steps, while
        // the other one ignores it and runs its full 1000 ms.
        rig.h.decoder().skipCommand();
        ASSERT_TRUE(rig.h.run());
        std::uint32_t took = rig.stoppedAt - start;
        if (clickable)
            EXPECT_LT(took, 100 + AtOnce);
        else
            EXPECT_GE(took, 1000u);
    }
}

TEST(WaitCommand, AbortEndsTheWaitAndTheLateTimerDoesNothing)
{
    ScenarioBuilder s;
    // Not clickable, so it is abort() that ends this wait and not something a player's skip could
    // also have done.
    waitCommand(s.code(), 1000, {}, false);
    print(s.code(), {num(1)});
    waitCommand(s.code(), 3000);
    s.code().end();
    SpeedRig rig(s);
    rig.h.decoder().start(0);
    rig.h.pumpFor(100);
    rig.wait.abort();
    // The second wait is running when the first one's time comes.
    rig.h.pumpFor(1500);
    // The clock is near 1600 ms. The first wait's timer came due at about 1000, while the second
    // wait began near 100 and lasts until about 3100. If the old timer ended the wait now running,
    // the script would already have stopped.
    EXPECT_EQ(rig.h.recorder().printed(), Strings{"1"});
    EXPECT_EQ(rig.wait.getState(), qor::WaitCmdExecutor::Waiting);
    EXPECT_FALSE(rig.h.stopped());
}

TEST(SkipMode, EachModeDecidesFromTheReadFlags)
{
    // Text 0 unread, then read; then text 1 unread.
    struct Case {
        int mode;
        Strings events;
    };
    // The first digit of an event is the fast state, the second whether fast-forward is allowed.
    // An event is logged only on a change, so the always mode leaves no trace. In the automatic
    // mode a read text also switches fast-forward on, and the unread text 1 switches it off before
    // forbidding it.
    const Case cases[] = {
        {qor::SkipmodeCmdExecutor::Always, {}},
        {qor::SkipmodeCmdExecutor::ReadManual, {"allowed 00", "allowed 01", "allowed 00"}},
        {qor::SkipmodeCmdExecutor::ReadAuto,
         {"allowed 00", "allowed 01", "fast 11", "fast 01", "allowed 00"}},
        {qor::SkipmodeCmdExecutor::Never, {"allowed 00"}},
    };
    for (const Case& c : cases) {
        ScenarioBuilder s;
        for (int text : {0, 0, 1})
            s.code().command(TextRead, {{0, num(text)}});
        s.code().end();
        SpeedRig rig(s);
        rig.skipmode.setMode(c.mode);
        ASSERT_TRUE(rig.h.run());
        EXPECT_EQ(rig.log.seen, c.events) << "mode " << c.mode;
        EXPECT_TRUE(rig.readTexts.test(0));
        EXPECT_TRUE(rig.readTexts.test(1));
    }
}

TEST(SkipMode, ATextPastTheFlagCountIsNeverRead)
{
    ScenarioBuilder s;
    s.code().command(TextRead, {{0, num(2)}});
    s.code().command(TextRead, {{0, num(2)}});
    s.code().command(TextRead, {});
    s.code().end();
    // Two flags cover texts 0 and 1, so text 2 cannot be marked as read. Its second showing is
    // still unread and changes nothing, which leaves one event.
    SpeedRig rig(s, 2);
    ASSERT_TRUE(rig.h.run());
    EXPECT_EQ(rig.log.seen, Strings{"allowed 00"});
    EXPECT_TRUE(rig.skipmode.isUnread()) << "without an index nothing changes";
}

TEST(SkipMode, TheScriptForbidsAndTheQueryReportsFast)
{
    ScenarioBuilder s;
    int f = s.boolVariable("f");
    int g = s.boolVariable("g");
    s.code().command(QueryFast, {{0, num(f)}});
    s.code().command(Allow, {{0, num(0)}});
    s.code().command(QueryFast, {{0, num(g)}});
    s.code().command(Allow, {});
    s.code().end();
    SpeedRig rig(s);
    // In this mode the read flags play no part, so the result depends on the script's Allow
    // command alone.
    rig.skipmode.setMode(qor::SkipmodeCmdExecutor::Always);
    rig.speed->setFast(true);
    ASSERT_TRUE(rig.h.run());
    EXPECT_TRUE(rig.h.variables().getBool(f));
    EXPECT_FALSE(rig.h.variables().getBool(g));
    EXPECT_TRUE(rig.speed->isAllowed()) << "48 without a value allows again";
    // Forbidding first ends a running fast-forward and then takes the permission away. Allowing it
    // again gives back the permission but does not restart the fast-forward.
    EXPECT_EQ(rig.log.seen, (Strings{"fast 11", "fast 01", "allowed 00", "allowed 01"}));
}

TEST(SkipMode, ThePlayersFastForwardStopsAtTheFirstUnreadText)
{
    ScenarioBuilder s;
    s.code().command(TextRead, {{0, num(0)}});
    waitCommand(s.code(), 1000);
    s.code().command(TextRead, {{0, num(1)}});
    waitCommand(s.code(), 1000);
    s.code().end();
    SpeedRig rig(s);
    // Marked as read beforehand, so fast-forward survives the first text and cuts the first wait.
    // Text 1 is unread and ends it, and the second wait takes its full time.
    rig.readTexts.set(0, true);
    rig.speed->setFast(true);
    std::uint32_t took = rig.runTime();
    EXPECT_GE(took, 1000u) << "only the second wait ran";
    EXPECT_LT(took, 1000u + AtOnce);
    EXPECT_FALSE(rig.speed->isFast());
}

TEST(SkipMode, RecordRoundTripsAndALoadRecomputes)
{
    ScenarioBuilder s;
    s.code().end();
    SpeedRig rig(s);
    auto load = [&](const Bytes& bytes) {
        zolib2::MemoryInputStream in(bytes.data(), bytes.size());
        return rig.skipmode.load(in);
    };
    // The first byte is the script's permission, the second whether the current text is unread.
    // Speed is worked out from both: {1, 1} forbids because of the text, {0, 0} because of the
    // script, and {1, 0} allows.
    ASSERT_TRUE(load({1, 1}));
    EXPECT_FALSE(rig.speed->isAllowed()) << "unread text in the manual mode";
    zolib2::ByteArrayOutputStream out;
    rig.skipmode.save(out);
    EXPECT_EQ(Bytes(out.data(), out.data() + out.size()), (Bytes{1, 1}));
    ASSERT_TRUE(load({1, 0}));
    EXPECT_TRUE(rig.speed->isAllowed());
    ASSERT_TRUE(load({0, 0}));
    EXPECT_FALSE(rig.speed->isAllowed());
    // One byte is too short for the two flags, so the load must report failure.
    EXPECT_FALSE(load({1}));
    EXPECT_TRUE(rig.skipmode.reset());
    EXPECT_TRUE(rig.skipmode.isScriptAllowed());
    EXPECT_FALSE(rig.skipmode.isUnread());
}

TEST(SkipMode, ANewGameKeepsThePlayersNeverMode)
{
    ScenarioBuilder s;
    s.code().end();
    SpeedRig rig(s);
    rig.skipmode.setMode(qor::SkipmodeCmdExecutor::Never);
    ASSERT_FALSE(rig.speed->isAllowed());
    // A new game resets the holders in their order: the speed first, then
    // the skip mode.
    EXPECT_TRUE(rig.speed->reset());
    // The mode outlives the reset, so this call has to apply it to the speed again; otherwise a
    // new game could allow fast-forward in the never mode.
    EXPECT_TRUE(rig.skipmode.reset());
    EXPECT_FALSE(rig.speed->isAllowed()) << "fast-forward stays off in the never mode";
    rig.skipmode.setMode(qor::SkipmodeCmdExecutor::Always);
    EXPECT_TRUE(rig.speed->reset());
    EXPECT_TRUE(rig.skipmode.reset());
    EXPECT_TRUE(rig.speed->isAllowed());
}

TEST(EnginePause, TwoPausesNeedTwoResumes)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    print(s.code(), {num(2)});
    s.code().end();
    SpeedRig rig(s);
    rig.h.decoder().start(0);
    rig.pause.pause();
    rig.pause.pause();
    rig.h.pump(5);
    // No command is under way here, unlike in the paused wait above, where the decoder reports
    // PausedExecuting.
    EXPECT_EQ(rig.h.decoder().getState(), qor::Decoder::PausedBetweenCommands);
    rig.pause.resume();
    rig.h.pump(5);
    EXPECT_EQ(rig.h.decoder().getState(), qor::Decoder::PausedBetweenCommands);
    EXPECT_EQ(rig.h.recorder().printed(), Strings{"1"}) << "the step before the pause arrived";
    // The second resume matches the second pause, and only now may the next print run.
    rig.pause.resume();
    ASSERT_TRUE(rig.h.run());
    EXPECT_EQ(rig.h.recorder().printed(), (Strings{"1", "2"}));
}

} // namespace
} // namespace velto::test
