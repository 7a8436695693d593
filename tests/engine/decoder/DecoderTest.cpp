// The decoder's stepping, dispatch, pause, skip and stop, run headless.
#include "tests/engine/decoder/Scripts.h"

#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TemplateEventMessage.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace scripts;
using Strings = std::vector<std::string>;

ScriptHarness::Options withoutText()
{
    return {.textExecutor = false, .coreExecutors = true};
}

TEST(DecoderTable, LastRegistrationWinsAndTheTableGrows)
{
    ScenarioBuilder s;
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    EXPECT_EQ(d.getExecutorTableSize(), qor::Decoder::InitialTableSize);
    // A number equal to the size is already outside the table.
    RecordingExecutor atSize({256});
    d.registerExecutor(&atSize);
    EXPECT_EQ(d.getExecutorTableSize(), 266u);
    EXPECT_EQ(d.getExecutor(256), &atSize);

    RecordingExecutor first({7, 300});
    RecordingExecutor second({7});
    // Zero ends a list, so nothing after it is registered.
    RecordingExecutor zeroFirst({0, 9});
    d.registerExecutor(&first);
    d.registerExecutor(&second);
    d.registerExecutor(&zeroFirst);
    EXPECT_EQ(d.getExecutor(7), &second);
    EXPECT_EQ(d.getExecutor(300), &first);
    EXPECT_EQ(d.getExecutorTableSize(), 310u);
    EXPECT_EQ(d.getExecutor(0), nullptr);
    EXPECT_EQ(d.getExecutor(9), nullptr);
}

TEST(Decoder, TextGoesToTheDefaultExecutorAndCommandsToTheirs)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    s.code().text("ab\x82\xa0");
    s.code().command(EvaluateIf, {{1, set(x, 5)}});
    print(s.code(), {var(x)});
    s.code().text("c");
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.recorder().printed(), (Strings{"ab\x82\xa0", "5", "c"}));
}

TEST(Decoder, EndCodeStopsNormallyAndStaysUnread)
{
    ScenarioBuilder s;
    s.code().text("a");
    s.code().end();
    s.code().text("never");
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Stopped);
    EXPECT_EQ(h.reader().getPosition(), 1u);
    EXPECT_EQ(h.recorder().printed(), Strings{"a"});
}

TEST(Decoder, CodeWithoutEndCodeStopsAtItsEnd)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.recorder().printed(), Strings{"1"});
}

TEST(Decoder, UnregisteredCommandIsSkippedWithoutEvaluatingItsParameters)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    s.code().command(250, {{0, set(x, 9)}, {3, str("text")}});
    print(s.code(), {var(x)});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), Strings{"0"});
}

TEST(Decoder, TextWithoutDefaultExecutorIsConsumedOneUnitPerStep)
{
    ScenarioBuilder s;
    s.code().text("a\x82\xa0"
                  "b");
    s.code().end();
    ScriptHarness h(s, withoutText());
    ASSERT_TRUE(h.decoder().start(0));
    const std::uint32_t positions[] = {1, 3, 4};
    for (std::uint32_t expected : positions) {
        h.pass();
        EXPECT_EQ(h.reader().getPosition(), expected);
    }
    EXPECT_TRUE(h.run());
}

TEST(Decoder, StartOnlyWhenStopped)
{
    ScenarioBuilder s;
    s.code().text("a");
    s.code().end();
    ScriptHarness h(s);
    h.recorder().setHolding(true);
    ASSERT_TRUE(h.decoder().start(0));
    EXPECT_FALSE(h.decoder().start(0));
    h.pump(3);
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Executing);
    EXPECT_TRUE(h.decoder().isTextRunning());
    EXPECT_FALSE(h.decoder().start(0));
    EXPECT_EQ(h.recorder().calls().size(), 1u);
}

TEST(Decoder, EveryCommandCostsAPass)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    for (int i = 0; i < 5; ++i)
        s.code().command(EvaluateIf, {{1, update(x, Op::AddAssign, 1)}});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.decoder().start(0));
    for (int i = 1; i <= 5; ++i) {
        h.pass();
        EXPECT_EQ(h.variables().getInt(x), i);
    }
}

TEST(Decoder, FailedCommandStopsTheScript)
{
    // Also while paused: the resume does not bring the script back.
    for (bool paused : {false, true}) {
        ScenarioBuilder s;
        print(s.code(), {num(1)});
        print(s.code(), {num(2)});
        s.code().end();
        ScriptHarness h(s);
        h.recorder().setHolding(true);
        h.decoder().start(0);
        h.pump(3);
        ASSERT_TRUE(h.recorder().isRunning());
        if (paused)
            h.decoder().paused({nullptr, qor::PauseEvent::Paused});
        h.recorder().finish(false);
        EXPECT_EQ(h.normalEnd(), false) << paused;
        EXPECT_EQ(h.decoder().getState(), qor::Decoder::Stopped) << paused;
        if (paused)
            h.decoder().resumed({nullptr, qor::PauseEvent::Resumed});
        EXPECT_EQ(h.decoder().getState(), qor::Decoder::Stopped) << paused;
        for (int i = 0; i < 5; ++i)
            h.pass();
        EXPECT_EQ(h.recorder().calls().size(), 1u) << paused;
    }
}

TEST(DecoderPause, PausesNestAndHoldTheRunningCommand)
{
    ScenarioBuilder s;
    s.code().text("hold");
    print(s.code(), {num(1)});
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    h.recorder().setHolding(true);
    d.start(0);
    h.pump(3);
    ASSERT_EQ(d.getState(), qor::Decoder::Executing);

    const qor::PauseEvent pause{nullptr, qor::PauseEvent::Paused};
    const qor::PauseEvent resume{nullptr, qor::PauseEvent::Resumed};
    d.paused(pause);
    d.paused(pause);
    EXPECT_EQ(d.getState(), qor::Decoder::PausedExecuting);
    EXPECT_EQ(h.recorder().pauses, 1);
    d.resumed(resume);
    EXPECT_EQ(d.getState(), qor::Decoder::PausedExecuting);
    EXPECT_EQ(h.recorder().resumes, 0);

    // Finished while paused: the decoder waits between commands.
    h.recorder().setHolding(false);
    h.recorder().finish(true);
    EXPECT_EQ(d.getState(), qor::Decoder::PausedBetweenCommands);
    EXPECT_FALSE(d.isTextRunning());
    h.pump(5);
    EXPECT_EQ(h.recorder().calls().size(), 1u);

    d.resumed(resume);
    EXPECT_EQ(d.getState(), qor::Decoder::Running);
    EXPECT_EQ(h.recorder().resumes, 0);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), (Strings{"hold", "1"}));
}

TEST(DecoderPause, ResumeOfTheRunningCommand)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    h.recorder().setHolding(true);
    d.start(0);
    h.pump(3);
    d.paused({nullptr, qor::PauseEvent::Paused});
    d.resumed({nullptr, qor::PauseEvent::Resumed});
    EXPECT_EQ(d.getState(), qor::Decoder::Executing);
    EXPECT_EQ(h.recorder().resumes, 1);
}

TEST(DecoderPause, PauseBetweenCommandsHoldsTheNextStep)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    d.start(0);
    d.paused({nullptr, qor::PauseEvent::Paused});
    EXPECT_EQ(d.getState(), qor::Decoder::PausedBetweenCommands);
    h.pump(10);
    EXPECT_TRUE(h.recorder().calls().empty());
    d.resumed({nullptr, qor::PauseEvent::Resumed});
    EXPECT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), Strings{"1"});
}

TEST(DecoderSkip, SkipCommandReachesTheRunningExecutor)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    s.code().end();
    ScriptHarness h(s);
    h.recorder().setHolding(true);
    h.decoder().skipCommand(); // nothing runs yet
    h.decoder().start(0);
    h.pump(3);
    h.decoder().skipCommand();
    EXPECT_EQ(h.recorder().skips, 1);
    EXPECT_TRUE(h.run());
}

TEST(DecoderSkip, SkipTextRunsThroughTextUpToTheFirstCommandWithAnExecutor)
{
    ScenarioBuilder s;
    s.code().text("ab");
    s.code().command(250, {{0, num(1)}});
    s.code().text("cd");
    print(s.code(), {num(7)});
    s.code().text("ef");
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    h.recorder().setHolding(true);
    d.start(0);
    h.pump(3);
    ASSERT_TRUE(d.isTextRunning());
    d.skipText();
    EXPECT_EQ(h.recorder().printed(), (Strings{"ab", "cd", "7"}));
    // The command is left to run on its own.
    EXPECT_EQ(d.getState(), qor::Decoder::Executing);
    EXPECT_FALSE(d.isTextRunning());
    EXPECT_EQ(h.recorder().skips, 2);
}

TEST(DecoderSkip, SkipTextStopsAtTextThatDoesNotFinish)
{
    ScenarioBuilder s;
    s.code().text("ab");
    s.code().end();
    ScriptHarness h(s);
    h.recorder().setHolding(true);
    h.recorder().setFinishOnSkip(false);
    h.decoder().start(0);
    h.pump(3);
    h.decoder().skipText();
    EXPECT_EQ(h.recorder().skips, 1);
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Executing);
}

TEST(DecoderSkip, SkipTextDoesNotHoldAScriptThatLoopsOverQuickCommands)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    s.code().text("a");
    s.code().label("loop");
    s.code().command(EvaluateIf, {{1, update(x, Op::AddAssign, 1)}});
    s.code().command(Jump, {{1, label("loop")}});
    ScriptHarness h(s);
    h.recorder().setHolding(true);
    h.decoder().start(0);
    h.pump(3);
    h.decoder().skipText();
    EXPECT_EQ(h.variables().getInt(x), 1);
    // The loop goes on one command per pass.
    h.pump(10);
    EXPECT_EQ(h.variables().getInt(x), 6);
}

TEST(DecoderSkip, SkipTextPassesTextWithoutExecutorAndEndsAtTheEndCode)
{
    ScenarioBuilder s;
    s.code().text("ab");
    s.code().command(251);
    s.code().text("cd");
    s.code().end();
    ScriptHarness h(s);
    h.recorder().setHolding(true);
    h.decoder().start(0);
    h.pump(3);
    h.decoder().skipText();
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.recorder().printed(), (Strings{"ab", "cd"}));
}

TEST(DecoderSkip, SkipTextOutsideRunningTextSkipsTheCommandOnce)
{
    // A command, or text while paused: one skip, and no step taken inside.
    struct Case {
        bool text;
        bool paused;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        ScenarioBuilder s;
        if (c.text)
            s.code().text("ab");
        else
            print(s.code(), {num(1)});
        print(s.code(), {num(2)});
        s.code().end();
        ScriptHarness h(s);
        qor::Decoder& d = h.decoder();
        h.recorder().setHolding(true);
        d.start(0);
        h.pump(3);
        ASSERT_EQ(d.isTextRunning(), c.text);
        if (c.paused)
            d.paused({nullptr, qor::PauseEvent::Paused});
        d.skipText();
        EXPECT_EQ(h.recorder().skips, 1) << c.text << c.paused;
        EXPECT_EQ(d.getState(), c.paused ? qor::Decoder::PausedBetweenCommands : qor::Decoder::Running)
            << c.text << c.paused;
        EXPECT_EQ(h.recorder().calls().size(), 1u) << c.text << c.paused;
        h.recorder().setHolding(false);
        if (c.paused)
            d.resumed({nullptr, qor::PauseEvent::Resumed});
        ASSERT_TRUE(h.run());
        EXPECT_EQ(h.recorder().printed(), (Strings{c.text ? "ab" : "1", "2"}));
    }
}

TEST(DecoderContext, ResetDuringACommandStartsOverFromTheBeginning)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    print(s.code(), {num(2)});
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    h.recorder().setHolding(true);
    d.start(0);
    h.pump(5);
    ASSERT_EQ(d.getState(), qor::Decoder::Executing);
    EXPECT_TRUE(d.reset());
    EXPECT_EQ(h.recorder().aborts, 1);
    EXPECT_EQ(d.getState(), qor::Decoder::Running);
    EXPECT_EQ(d.getCodeReader().getPosition(), 0u);
    h.recorder().setHolding(false);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), (Strings{"1", "1", "2"}));
}

TEST(DecoderContext, ResetAbortsTheCommandAndLoadMovesThePosition)
{
    // A game loaded from a screen that paused the engine during a command:
    // the command is abandoned, and after the resume the script goes on at
    // the loaded position.
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    print(s.code(), {num(2)});
    s.code().label("later");
    print(s.code(), {num(3)});
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    h.recorder().setHolding(true);
    d.start(0);
    h.pump(3);
    d.paused({nullptr, qor::PauseEvent::Paused});

    zolib2::ByteArrayOutputStream record;
    d.getCodeReader().jump(h.labelOffset("later"));
    d.save(record);

    EXPECT_TRUE(d.reset());
    EXPECT_EQ(h.recorder().aborts, 1);
    EXPECT_EQ(d.getState(), qor::Decoder::PausedBetweenCommands);
    EXPECT_EQ(d.getCodeReader().getPosition(), 0u);
    zolib2::MemoryInputStream in(record.data(), record.size());
    ASSERT_TRUE(d.load(in));
    EXPECT_EQ(in.remaining(), 0u);

    h.recorder().setHolding(false);
    d.resumed({nullptr, qor::PauseEvent::Resumed});
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), (Strings{"1", "3"}));
}

TEST(DecoderContext, SavedPositionsAreCheckedAgainstTheCodeAndTheStackLimit)
{
    ScenarioBuilder s;
    s.code().label("start");
    print(s.code(), {num(1)});
    s.code().end();
    ScriptHarness h(s);
    qor::Decoder& d = h.decoder();
    const std::uint32_t size = h.scenario().getCodeImage()->size;
    struct Case {
        std::uint32_t position;
        std::vector<std::uint32_t> returns;
        bool loads;
    };
    const Case cases[] = {
        {size, {0, size}, true},
        {size + 1, {}, false},
        {0x7FFFFFFF, {}, false},
        {0, {size + 1}, false},
        {0, std::vector<std::uint32_t>(64, 1), true},
        {0, std::vector<std::uint32_t>(65, 1), false},
    };
    for (const Case& c : cases) {
        // "CoRd", position as (label, distance), depth, the addresses.
        zolib2::ByteArrayOutputStream record;
        zolib2::writeInt32(record, zolib2::fourcc("CoRd"));
        zolib2::writeString(record, "start");
        zolib2::writeInt32(record, c.position);
        zolib2::writeInt32(record, static_cast<std::uint32_t>(c.returns.size()));
        for (std::uint32_t address : c.returns) {
            zolib2::writeString(record, "");
            zolib2::writeInt32(record, address);
        }
        zolib2::MemoryInputStream in(record.data(), record.size());
        d.reset();
        EXPECT_EQ(d.load(in), c.loads) << c.position << " " << c.returns.size();
        if (c.loads) {
            EXPECT_EQ(d.getCodeReader().getReturnStack(), c.returns);
        }
    }
}

TEST(DecoderPause, PauseEventsArriveAsPostedMessages)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    s.code().end();
    ScriptHarness h(s);
    using Message = zolib2::TemplateEventMessage<qor::PauseListener, qor::PauseEvent>;
    h.decoder().start(0);
    zolib2::MessageQueue::getInstance()->post(
        new Message(&h.decoder(), {nullptr, qor::PauseEvent::Paused}, &qor::PauseListener::paused));
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Running);
    h.pump(5);
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::PausedBetweenCommands);
    zolib2::MessageQueue::getInstance()->post(
        new Message(&h.decoder(), {nullptr, qor::PauseEvent::Resumed}, &qor::PauseListener::resumed));
    EXPECT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), Strings{"1"});
}

TEST(DecoderRunUntilBlocked, OneRunStepsUntilBlockedButStillYields)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    for (int i = 0; i < 5; ++i)
        s.code().command(EvaluateIf, {{1, update(x, Op::AddAssign, 1)}});
    s.code().label("loop");
    s.code().command(EvaluateIf, {{1, update(x, Op::AddAssign, 1)}});
    s.code().command(Jump, {{1, label("loop")}});
    ScriptHarness h(s);
    h.decoder().setRunUntilBlocked(true);
    h.decoder().start(0);
    h.pass();
    // Five commands, then the loop up to the step limit; then the pass ends.
    const int limit = qor::Decoder::RunUntilBlockedStepLimit;
    EXPECT_EQ(h.variables().getInt(x), 5 + (limit - 5 + 1) / 2);
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Running);
}

} // namespace
} // namespace velto::test
