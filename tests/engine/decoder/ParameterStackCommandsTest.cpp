// Commands 28-31, the parameter stack, and its saved record "CPCE".
#include "tests/engine/decoder/Scripts.h"

#include "baselib/platform/FourCC.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace velto::test {
namespace {

using namespace scripts;
using Strings = std::vector<std::string>;
using qor::CmdParamCmdExecutor;

// Runs small scripts that pass arguments through the parameter stack and compares what they print,
// or the stack they leave, with fixed results. PushParameterFrame stores arguments under indexes
// without evaluating them, PrepareParameters says where the values for an index go, and
// TakeParameters evaluates them in the frame that pushed them. The later tests save the stack of a
// stopped script, load it into a second harness built from the same script, and also feed the
// loader handmade and cut records. A frame must be on the stack before it can be prepared, taken
// from or dropped.
const std::uint32_t localA = tools::localVariable(0);
const std::uint32_t localS = tools::localVariable(1);

Expr local(std::uint32_t n)
{
    return Expr::intVariable(n);
}
Expr localString(std::uint32_t n)
{
    return Expr::stringVariable(n);
}
// Wraps the slot's number itself, where local() yields what the slot holds. PrepareParameters
// needs the number to know where to store; local(localA) would hand it the current contents, 100
// in the first test's callee.
Expr variableNumber(std::uint32_t n)
{
    return num(static_cast<int>(n));
}

// Both functions use the same slot numbers, so evaluation in the wrong frame shows in the output:
// the caller's a is 7 and the callee's is 100. The first argument, a * 2, must therefore give 14
// and not 200, and the third must turn the caller's 7 into 17.
TEST(ParameterStack, ArgumentsAreEvaluatedInTheCallersFrame)
{
    ScenarioBuilder s;
    int caller = s.function("caller", {{"a", 0}, {"s", 1}});
    int callee = s.function("callee", {{"a", 0}, {"s", 1}});
    CodeBuilder& c = s.code();
    c.command(PushAutoFrame, {{0, num(caller)}, {1, num(2)}});
    c.command(EvaluateIf, {{1, tools::assign(localA, num(7))},
                           {1, tools::binary(localString(localS), str("hi"), Op::AssignString)}});
    // Id 1 sets the index for the id 2 arguments after it, and id 0 gives a capacity. The
    // arguments are kept as code, so the += 10 has not happened yet when this command ends.
    c.command(PushParameterFrame, {{0, num(3)},
                                   {2, num(999)}, // before any index: not recorded
                                   {1, num(0)},
                                   {2, tools::binary(local(localA), num(2), Op::Multiply)},
                                   {1, num(1)},
                                   {2, tools::binary(localString(localS), str("!"), Op::Concatenate)},
                                   {1, num(2)},
                                   {2, tools::binary(local(localA), num(10), Op::AddAssign)}});
    c.command(Call, {{1, label("callee")}});
    c.command(DropParameterFrame);
    print(c, {local(localA)});
    c.command(PopAutoFrame, {{0, num(caller)}});
    c.end();

    c.label("callee");
    c.command(PushAutoFrame, {{0, num(callee)}, {1, num(2)}});
    c.command(EvaluateIf, {{1, tools::assign(localA, num(100))}});
    // Id 1 opens a preparation and the ids after it fill it in: id 4 names an integer variable as
    // the target, id 6 a string variable.
    c.command(
        PrepareParameters,
        {{0, num(2)}, {1, num(0)}, {4, variableNumber(localA)}, {1, num(1)}, {6, variableNumber(localS)}});
    // Has to run before the callee's frame is popped, because the targets are slots of that frame.
    c.command(TakeParameters);
    print(c, {local(localA)});
    printString(c, localString(localS));
    c.command(PopAutoFrame, {{0, num(callee)}});
    c.command(Return);

    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    // Index 2 had no preparation: evaluated for its effect on the caller.
    EXPECT_EQ(h.recorder().printed(), (Strings{"14", "hi!", "17"}));
    EXPECT_TRUE(h.cmdParams().getFrames().empty());
    EXPECT_TRUE(h.messageBoxes().boxes().empty());
}

TEST(ParameterStack, FalseConditionPassesTheArgumentOverUnevaluated)
{
    // The gate rises by one per argument, so the condition gives 1 != 2 true, 2 != 2 false and 3
    // != 2 true. x goes to 1, stays there, then reaches 101, which is also the last value stored
    // in v. The counter ends at 2: a passed-over argument is not counted, and the old 50 is gone
    // because counting starts from zero.
    ScenarioBuilder s;
    int x = s.intVariable("x");
    int v = s.intVariable("v");
    int counter = s.intVariable("counter");
    int gate = s.intVariable("gate");
    CodeBuilder& c = s.code();
    c.command(EvaluateIf, {{1, set(v, -1)}, {1, set(counter, 50)}});
    // Three arguments of index 0; the condition reads the callee's gate.
    c.command(PushParameterFrame, {{1, num(0)},
                                   {2, tools::binary(var(x), num(1), Op::AddAssign)},
                                   {2, tools::binary(var(x), num(10), Op::AddAssign)},
                                   {2, tools::binary(var(x), num(100), Op::AddAssign)}});
    // Id 2 is the condition, evaluated anew for each argument before the argument itself, and id 3
    // names the variable that counts the arguments taken.
    c.command(PrepareParameters, {{1, num(0)},
                                  {2, tools::binary(update(gate, Op::AddAssign, 1), num(2), Op::NotEqual)},
                                  {3, num(counter)},
                                  {4, num(v)}});
    c.command(TakeParameters);
    print(c, {var(x), var(v), var(counter), var(gate)});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    // The second argument's condition was false: its += 10 never ran.
    EXPECT_EQ(h.recorder().printed(), Strings{"101 101 2 3"});
}

TEST(ParameterStack, ACounterAtTheLargestIntegerWraps)
{
    ScenarioBuilder s;
    int v = s.intVariable("v");
    int counter = s.intVariable("counter");
    CodeBuilder& c = s.code();
    c.command(PushParameterFrame, {{1, num(0)}, {2, num(5)}});
    c.command(PrepareParameters, {{1, num(0)}, {3, num(counter)}, {4, num(v)}});
    // Set after the preparation, which starts the counter at zero; set any earlier, the value
    // would be lost. Taking the one argument then adds 1 to INT_MAX.
    c.command(EvaluateIf, {{1, set(counter, INT_MAX)}});
    c.command(TakeParameters);
    print(c, {var(counter), var(v)});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    // Signed overflow is undefined in C++, so the counter has to be raised in a way that wraps to
    // INT_MIN. The argument's value, 5, must still arrive in v.
    EXPECT_EQ(h.recorder().printed(), Strings{std::to_string(INT_MIN) + " 5"});
}

TEST(ParameterStack, ArgumentsTakenForTheirEffectsOnlyAreNotRead)
{
    // Each argument ends in a reference to a slot the caller's frame does
    // not have: reading it would report the slot out of range.
    ScenarioBuilder s;
    int f = s.function("f", {{"a", 0}});
    int x = s.intVariable("x");
    // Adds 1 to x and then yields local slot 5 as the result of the sequence. The frame pushed
    // below has one slot, so the effect works while the result cannot be read.
    const Expr effectThenBadSlot =
        tools::binary(update(x, Op::AddAssign, 1), local(tools::localVariable(5)), Op::Sequence);
    CodeBuilder& c = s.code();
    c.command(PushAutoFrame, {{0, num(f)}, {1, num(1)}});
    c.command(PushParameterFrame, {{1, num(0)}, {2, effectThenBadSlot}, {1, num(1)}, {2, effectThenBadSlot}});
    // Index 0 has no preparation; index 1 one of kind 0.
    c.command(PrepareParameters, {{1, num(1)}});
    c.command(TakeParameters);
    print(c, {var(x)});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    // Each argument ran once, giving 0 + 1 + 1. The check for message boxes below is what shows
    // that neither result was read.
    EXPECT_EQ(h.recorder().printed(), Strings{"2"});
    EXPECT_TRUE(h.messageBoxes().boxes().empty());
}

TEST(ParameterStack, ContinueOffsetHandlesOneArgumentAtATime)
{
    ScenarioBuilder s;
    int v = s.intVariable("v");
    int counter = s.intVariable("counter");
    CodeBuilder& c = s.code();
    c.command(PushParameterFrame, {{1, num(0)}, {2, num(10)}, {2, num(20)}, {2, num(30)}});
    // Id 7 gives the place where the script goes on after an argument has been taken, so the code
    // there can use v before the next argument overwrites it.
    c.command(PrepareParameters, {{1, num(0)}, {3, num(counter)}, {4, num(v)}, {7, label("each")}});
    // The loop comes back here, and TakeParameters continues behind the last argument it took, so
    // three passes store 10, 20 and 30. The fourth finds nothing left and goes on to the print
    // below, whose -1 marks the end.
    c.label("take");
    c.command(TakeParameters);
    print(c, {num(-1), var(counter)});
    c.end();
    c.label("each");
    print(c, {var(v)});
    c.command(Jump, {{1, label("take")}});
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), (Strings{"10", "20", "30", "-1 3"}));
}

TEST(ParameterStack, ContinueOffsetOutsideTheCodeCountsAsNone)
{
    ScenarioBuilder s;
    int v = s.intVariable("v");
    CodeBuilder& c = s.code();
    c.command(PushParameterFrame, {{1, num(0)}, {2, num(10)}, {2, num(20)}});
    // 0x100000 lies far past the end of this short script, so the preparation keeps NoOffset
    // instead. TakeParameters then runs through both arguments in one go, and v is left with the
    // second, 20.
    c.command(PrepareParameters, {{1, num(0)}, {4, num(v)}, {7, num(0x100000)}});
    c.command(TakeParameters);
    print(c, {var(v)});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), Strings{"20"});
    EXPECT_EQ(h.cmdParams().getFrames().at(0).preparations.at(0).continueOffset,
              CmdParamCmdExecutor::NoOffset);
}

TEST(ParameterStack, EmptyStackStopsTheScriptWithAMessage)
{
    struct Case {
        std::uint16_t command;
        const char* text;
    };
    const Case cases[] = {
        {PrepareParameters, "コマンドパラメータスタックが空なのに取り出し準備をしようとしました。"},
        {TakeParameters, "コマンドパラメータスタックが空なのにパラメータを取り出そうとしました。"},
        {DropParameterFrame,
         "コマンドパラメータスタックが空なのにスタックフレームを一段破棄しようとしました。"},
    };
    for (const Case& k : cases) {
        // A fresh harness per case gives each command an empty stack and keeps one case's message
        // box out of the next count.
        ScenarioBuilder s;
        s.code().command(k.command, {{1, num(0)}});
        // Must not be reached: the error stops the script, which is why the recorder is expected
        // to hold no calls.
        print(s.code(), {num(1)});
        s.code().end();
        ScriptHarness h(s);
        // The run itself succeeds because the script did come to a stop; normalEnd() tells this
        // stop from a regular end.
        ASSERT_TRUE(h.run());
        EXPECT_EQ(h.normalEnd(), false);
        EXPECT_TRUE(h.recorder().calls().empty());
        ASSERT_EQ(h.messageBoxes().boxes().size(), 1u);
        EXPECT_EQ(h.messageBoxes().boxes()[0].text, k.text);
        EXPECT_EQ(h.messageBoxes().boxes()[0].title, "エラー報告");
    }
}

// A script that leaves two parameter frames behind, with every kind of
// field set, and stops.
ScenarioBuilder framesLeftBehind()
{
    ScenarioBuilder s;
    int f = s.function("f", {{"a", 0}});
    int counter = s.intVariable("counter");
    CodeBuilder& c = s.code();
    c.label("start");
    // Pushed before the automatic frame, so its caller frame is 0. The second push comes after
    // that frame and gets 1, which lets the round trip tell the two apart.
    c.command(PushParameterFrame, {{1, num(3)}, {2, num(1)}, {2, num(2)}});
    c.command(PushAutoFrame, {{0, num(f)}, {1, num(1)}});
    c.command(PushParameterFrame, {{1, num(0)}, {2, num(5)}, {1, num(-4)}, {2, str("x")}});
    // The first preparation has a condition, a counter, a boolean target and a continue offset.
    // The second, for index 9, has just a string target, so the record also holds positions that
    // were not given. Nothing is taken, so both stay as prepared.
    c.command(PrepareParameters, {{1, num(0)},
                                  {2, num(1)},
                                  {3, num(counter)},
                                  {5, num(7)},
                                  {7, label("later")},
                                  {1, num(9)},
                                  {6, num(2)}});
    // Stops with both frames still on the stack. The label behind it is there to give id 7 an
    // offset inside the code.
    c.command(Stop);
    c.label("later");
    c.end();
    return s;
}

std::vector<std::uint8_t> saved(qor::ContextHolder& holder)
{
    // The stream is local, so its bytes are copied into the result before it is destroyed.
    zolib2::ByteArrayOutputStream out;
    holder.save(out);
    return {out.data(), out.data() + out.size()};
}

bool loads(qor::ContextHolder& holder, const std::vector<std::uint8_t>& bytes)
{
    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    // Bytes left over count as a failure too, so a loader that stops early does not pass.
    return holder.load(in) && in.remaining() == 0;
}

TEST(ParameterStackRecord, RoundTripsByteForByte)
{
    ScriptHarness first(framesLeftBehind());
    ASSERT_TRUE(first.run());
    ASSERT_EQ(first.cmdParams().getFrames().size(), 2u);
    const std::vector<std::uint8_t> record = saved(first.cmdParams());

    // This harness is not run, so its frames can only come from the record. It is built from the
    // same script because the saved positions have to fit its code.
    ScriptHarness second(framesLeftBehind());
    ASSERT_TRUE(loads(second.cmdParams(), record));
    // Comparing a second save byte for byte also covers the fields that the checks below leave
    // out, such as the argument positions.
    EXPECT_EQ(saved(second.cmdParams()), record);
    const auto& frames = second.cmdParams().getFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].callerFrame, 0u);
    EXPECT_EQ(frames[1].callerFrame, 1u);
    ASSERT_EQ(frames[1].preparations.size(), 2u);
    const CmdParamCmdExecutor::Preparation& p = frames[1].preparations[0];
    EXPECT_TRUE(p.counts);
    EXPECT_EQ(p.kind, CmdParamCmdExecutor::Preparation::Boolean);
    EXPECT_EQ(p.target, 7);
    EXPECT_EQ(p.continueOffset, second.labelOffset("later"));
    EXPECT_NE(p.condition, CmdParamCmdExecutor::NoOffset);
    EXPECT_EQ(frames[1].preparations[1].condition, CmdParamCmdExecutor::NoOffset);

    EXPECT_TRUE(second.cmdParams().reset());
    EXPECT_TRUE(second.cmdParams().getFrames().empty());
}

// Writes a "CPCE" record of one frame by hand; positions without a label.
struct FrameFields {
    // The defaults form a record that loads, so a test needs to change just the field it is about.
    // Version 10000 is accepted and 9999 refused.
    std::uint32_t version = 10000;
    std::uint32_t argumentCount = 1;
    std::uint32_t argumentOffset = 0;
    std::uint8_t counts = 1;
    std::uint32_t counter = 5;
    std::uint32_t kind = 1;
    // All bits set stands for a position that was not given: it loads, although other offsets past
    // the code are refused.
    std::uint32_t condition = 0xFFFFFFFF;
    std::uint32_t continueOffset = 0xFFFFFFFF;
    // Place in the argument list, from 0 up to and including the argument count: 150 of 150 loads,
    // 2 of 1 fails.
    std::uint32_t cursor = 0;
    // The count written for the arguments when not zero; argumentCount are
    // written either way.
    std::uint32_t declaredArguments = 0;
};

// The fields follow the order in which the loader reads them: tag, version, frame count, caller
// serial, arguments, preparations, cursor. A position is a string followed by a 32-bit offset.
// Nothing in between marks a field, so one that is added or moved shifts all that follows.
std::vector<std::uint8_t> handRecord(const FrameFields& f)
{
    zolib2::ByteArrayOutputStream out;
    auto position = [&](std::uint32_t offset) {
        zolib2::writeString(out, "");
        zolib2::writeInt32(out, offset);
    };
    zolib2::writeInt32(out, zolib2::fourcc("CPCE"));
    zolib2::writeInt32(out, f.version);
    zolib2::writeInt32(out, 1);
    zolib2::writeInt32(out, 3); // caller serial, low word
    zolib2::writeInt32(out, 0);
    // A declared count of 0xFFFFFFFF is followed by just argumentCount entries, so the loader has
    // to find out that the record cannot hold what it promises.
    zolib2::writeInt32(out, f.declaredArguments ? f.declaredArguments : f.argumentCount);
    for (std::uint32_t i = 0; i < f.argumentCount; ++i) {
        zolib2::writeInt32(out, 0);
        position(f.argumentOffset);
    }
    zolib2::writeInt32(out, 1);
    zolib2::writeInt32(out, 0);
    position(f.condition);
    out.writeByte(f.counts);
    // Written even when counts is 0, because the field keeps its place in the record either way.
    zolib2::writeInt32(out, f.counter);
    zolib2::writeInt32(out, f.kind);
    zolib2::writeInt32(out, 2);
    position(f.continueOffset);
    zolib2::writeInt32(out, f.cursor);
    return {out.data(), out.data() + out.size()};
}

TEST(ParameterStackRecord, AFrameOfManyEntriesSavesAndLoadsBack)
{
    // Capacity parameters reserve at most 100, but a script may add more.
    auto many = [] {
        ScenarioBuilder s;
        std::vector<Param> arguments{{0, num(10)}, {1, num(0)}};
        std::vector<Param> preparations;
        // All 130 arguments go under index 0, while the preparations get the indexes 0 to 129. The
        // argument list thereby outgrows the capacity of 10 asked for above.
        for (int i = 0; i < 130; ++i) {
            arguments.push_back({2, num(i)});
            preparations.push_back({1, num(i)});
        }
        s.code().label("start");
        s.code().command(PushParameterFrame, arguments);
        s.code().command(PrepareParameters, preparations);
        s.code().command(Stop);
        s.code().end();
        return s;
    };
    ScriptHarness first(many());
    ASSERT_TRUE(first.run());
    ASSERT_EQ(first.cmdParams().getFrames().size(), 1u);
    ASSERT_EQ(first.cmdParams().getFrames()[0].arguments.size(), 130u);
    const std::vector<std::uint8_t> record = saved(first.cmdParams());

    ScriptHarness second(many());
    ASSERT_TRUE(loads(second.cmdParams(), record));
    EXPECT_EQ(second.cmdParams().getFrames()[0].preparations.size(), 130u);
    EXPECT_EQ(saved(second.cmdParams()), record);
}

TEST(ParameterStackRecord, HandWrittenRecordLoads)
{
    ScriptHarness h(framesLeftBehind());
    FrameFields fields;
    fields.counts = 0; // the counter read is then dropped
    // More than a capacity parameter reserves: a script may add that many,
    // and its save must load back.
    fields.argumentCount = 150;
    fields.cursor = 150;
    ASSERT_TRUE(loads(h.cmdParams(), handRecord(fields)));
    const auto& frames = h.cmdParams().getFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].callerFrame, 3u);
    EXPECT_EQ(frames[0].arguments.size(), 150u);
    EXPECT_FALSE(frames[0].preparations[0].counts);
    // The record holds 5 here, but with counts at 0 the preparation ends up with -1.
    EXPECT_EQ(frames[0].preparations[0].counter, -1);
}

TEST(ParameterStackRecord, BrokenRecordsFailAndKeepTheStack)
{
    // A stack of two frames is in place before every broken load.
    ScriptHarness first(framesLeftBehind());
    ASSERT_TRUE(first.run());
    const std::vector<std::uint8_t> kept = saved(first.cmdParams());
    ScriptHarness h(framesLeftBehind());
    ASSERT_TRUE(loads(h.cmdParams(), kept));
    ASSERT_EQ(h.cmdParams().getFrames().size(), 2u);
    const std::uint32_t codeSize = h.scenario().getCodeImage()->size;
    struct Case {
        const char* name;
        std::function<void(FrameFields&)> change;
    };
    const Case cases[] = {
        {"version 9999", [](FrameFields& f) { f.version = 9999; }},
        {"more arguments than the record holds", [](FrameFields& f) { f.declaredArguments = 0xFFFFFFFF; }},
        {"argument outside the code", [&](FrameFields& f) { f.argumentOffset = codeSize + 1; }},
        {"condition outside the code", [&](FrameFields& f) { f.condition = codeSize + 5; }},
        {"continue outside the code", [&](FrameFields& f) { f.continueOffset = 0x7FFFFFFF; }},
        {"kind 4", [](FrameFields& f) { f.kind = 4; }},
        {"cursor past the arguments", [](FrameFields& f) { f.cursor = 2; }},
    };
    for (const Case& c : cases) {
        // Each case starts from the good defaults and changes one field, so a failure can be put
        // down to that field. Saving afterwards catches a loader that touches the live stack
        // before all its checks are done.
        FrameFields fields;
        c.change(fields);
        EXPECT_FALSE(loads(h.cmdParams(), handRecord(fields))) << c.name;
        EXPECT_EQ(saved(h.cmdParams()), kept) << c.name;
    }
    // Every truncation of a good record fails, and keeps the stack too.
    ASSERT_TRUE(loads(first.cmdParams(), handRecord({})));
    for (std::size_t n = 0; n < kept.size(); ++n) {
        std::vector<std::uint8_t> cut(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n));
        // Calls load() directly, since loads() also fails on leftover bytes and would hide a load
        // that wrongly accepted a cut record.
        zolib2::MemoryInputStream in(cut.data(), cut.size());
        EXPECT_FALSE(h.cmdParams().load(in)) << n;
        EXPECT_EQ(saved(h.cmdParams()), kept) << n;
    }
}

} // namespace
} // namespace velto::test
