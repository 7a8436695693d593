// Commands 16-23: conditional evaluation, auto-variable frames, random
// numbers, local time, string building and length.
#include "tests/engine/decoder/Scripts.h"

#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "engine/script/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <random>

namespace velto::test {
namespace {

using namespace scripts;
using Strings = std::vector<std::string>;

TEST(EvaluateIf, ParametersAfterAFalseConditionAreNotEvaluated)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    int y = s.intVariable("y");
    int z = s.intVariable("z");
    s.code().command(EvaluateIf, {{1, update(x, Op::AddAssign, 1)},
                                  {0, num(0)},
                                  {1, update(y, Op::AddAssign, 1)},
                                  {0, num(1)},
                                  {1, update(z, Op::AddAssign, 1)}});
    print(s.code(), {var(x), var(y), var(z)});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), Strings{"1 0 1"});
}

TEST(AutoFrames, LocalsLiveInTheFramePushedForThem)
{
    ScenarioBuilder s;
    int f = s.function("f", {{"a", 0}, {"b", 0}});
    const std::uint32_t b = tools::localVariable(1);
    CodeBuilder& c = s.code();
    c.command(PushAutoFrame, {{0, num(f)}, {1, num(2)}});
    c.command(EvaluateIf, {{1, tools::assign(b, num(42))}});
    print(c, {Expr::intVariable(b)});
    c.command(PopAutoFrame, {{0, num(f)}});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), Strings{"42"});
    EXPECT_EQ(h.variables().getCurrentFrameSerial(), 0u);
}

TEST(AutoFrames, PoppingAnotherFunctionsFrameIsReportedAndChangesNothing)
{
    ScenarioBuilder s;
    int f = s.function("f", {{"a", 0}});
    int g = s.function("g", {{"a", 0}});
    s.code().command(PushAutoFrame, {{0, num(f)}, {1, num(1)}});
    s.code().command(PopAutoFrame, {{0, num(g)}});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.messageBoxes().boxes().size(), 1u);
    EXPECT_EQ(h.variables().getCurrentFrameSerial(), 1u);
}

// The random command's mapping of one 32-bit output onto low..high.
int expectedRandom(std::uint32_t r, int low, int high)
{
    std::uint32_t width = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1u;
    return static_cast<int>(static_cast<std::uint32_t>(low) +
                            static_cast<std::uint32_t>((std::uint64_t(r) * width) >> 32));
}

// Prints `count` random numbers from low..high, drawn in a loop.
ScenarioBuilder randomLoop(int count, std::vector<Param> range)
{
    ScenarioBuilder s;
    int i = s.intVariable("i");
    int r = s.intVariable("r");
    CodeBuilder& c = s.code();
    c.label("loop");
    std::vector<Param> params{{0, num(r)}};
    params.insert(params.end(), range.begin(), range.end());
    c.command(Random, params);
    print(c, {var(r)});
    c.command(EvaluateIf, {{1, update(i, Op::AddAssign, 1)}});
    c.command(Jump, {{0, tools::binary(var(i), num(count), Op::Less)}, {1, label("loop")}});
    c.end();
    return s;
}

TEST(Random, FollowsTheReferenceGeneratorFromItsInitialSeed)
{
    struct Case {
        std::vector<Param> range;
        int low, high;
    };
    const Case cases[] = {
        {{}, 0, 100},
        {{{1, num(-5)}, {2, num(5)}}, -5, 5},
        {{{1, num(5)}, {2, num(5)}}, 5, 5},
        {{{1, num(-2000000000)}, {2, num(2000000000)}}, -2000000000, 2000000000},
    };
    for (const Case& c : cases) {
        ScriptHarness h(randomLoop(50, c.range));
        ASSERT_TRUE(h.run());
        std::mt19937 reference(4357);
        Strings expected;
        for (int i = 0; i < 50; ++i)
            expected.push_back(std::to_string(expectedRandom(reference(), c.low, c.high)));
        EXPECT_EQ(h.recorder().printed(), expected) << c.low << ".." << c.high;
    }
}

TEST(Random, WithoutATargetNothingIsDrawn)
{
    ScenarioBuilder s;
    int r = s.intVariable("r");
    s.code().command(Random, {{1, num(0)}, {2, num(9)}});
    s.code().command(Random, {{0, num(r)}});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    std::mt19937 reference(4357);
    EXPECT_EQ(h.variables().getInt(r), expectedRandom(reference(), 0, 100));
}

TEST(Seed, EachOccurrenceSeedsAtOnce)
{
    ScenarioBuilder s;
    int r = s.intVariable("r");
    s.code().command(Seed, {{0, num(5)}, {0, num(77)}});
    s.code().command(Random, {{0, num(r)}, {2, num(999)}});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    std::mt19937 reference(77);
    EXPECT_EQ(h.variables().getInt(r), expectedRandom(reference(), 0, 999));
}

TEST(Seed, MinusOneSeedsFromTheClock)
{
    ScenarioBuilder s;
    int full = s.intVariable("full");
    int r = s.intVariable("r");
    s.code().command(EvaluateIf, {{1, set(full, 5)}});
    s.code().command(Seed, {{0, num(-1)}});
    // The full range has width 0 as a 32-bit number: the result is low.
    s.code().command(Random, {{0, num(full)}, {1, num(0)}, {2, num(-1)}});
    s.code().command(Random, {{0, num(r)}, {1, num(0)}, {2, num(1000000)}});
    s.code().end();
    ScriptHarness h(s);
    const std::uint32_t before = h.clock().now();
    ASSERT_TRUE(h.run());
    const std::uint32_t after = h.clock().now();
    EXPECT_EQ(h.variables().getInt(full), 0);
    bool matched = false;
    for (std::uint32_t t = before; t <= after && !matched; ++t) {
        std::mt19937 reference(t);
        reference();
        matched = h.variables().getInt(r) == expectedRandom(reference(), 0, 1000000);
    }
    EXPECT_TRUE(matched);
}

TEST(LocalTime, StoresTheAskedField)
{
    struct Case {
        std::vector<Param> params;
        int expected;
    };
    // Sunday 2026-12-20 23:04:05.
    const qor::CalcCmdExecutor::LocalTime sunday{2026, 12, 0, 20, 23, 4, 5};
    const Case cases[] = {
        {{{1, num(0)}}, 2026},
        {{{1, num(1)}}, 12},
        {{{1, num(2)}}, 0},
        {{{1, num(3)}}, 20},
        {{{1, num(4)}}, 23},
        {{{1, num(5)}}, 4},
        {{{1, num(6)}}, 5},
        // Out of range, or no field: nothing is stored.
        {{{1, num(7)}}, -9},
        {{{1, num(-1)}}, -9},
        {{}, -9},
    };
    for (const Case& c : cases) {
        ScenarioBuilder s;
        int t = s.intVariable("t");
        s.code().command(EvaluateIf, {{1, set(t, -9)}});
        std::vector<Param> params{{0, num(t)}};
        params.insert(params.end(), c.params.begin(), c.params.end());
        s.code().command(LocalTime, params);
        s.code().end();
        ScriptHarness h(s);
        h.calc().setLocalTimeSource([&] { return sunday; });
        ASSERT_TRUE(h.run());
        EXPECT_EQ(h.variables().getInt(t), c.expected);
    }
}

TEST(LocalTime, SystemClockFieldsAreInRange)
{
    auto t = qor::CalcCmdExecutor::systemLocalTime();
    EXPECT_GE(t[0], 2000);
    EXPECT_TRUE(t[1] >= 1 && t[1] <= 12);
    EXPECT_TRUE(t[2] >= 0 && t[2] <= 6);
    EXPECT_TRUE(t[3] >= 1 && t[3] <= 31);
}

TEST(Strings, BuildAndMeasure)
{
    ScenarioBuilder s;
    int text = s.stringVariable("text");
    int length = s.intVariable("length");
    int none = s.intVariable("none");
    CodeBuilder& c = s.code();
    c.command(BuildString, {{1, str("a")}, {2, num(12)}, {1, str("b")}, {2, num(-3)}, {0, num(text)}});
    c.command(StringLength, {{0, num(length)}, {1, str("ignored")}, {1, str("\x82\xa0z")}});
    c.command(EvaluateIf, {{1, set(none, 7)}});
    c.command(StringLength, {{0, num(none)}});
    printString(c, Expr::stringVariable(static_cast<std::uint32_t>(text)));
    print(c, {var(length), var(none)});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), (Strings{"a12b-3", "3 0"}));
}

// A string variable must stay loadable from a save, whose strings are
// bounded; building past the bound leaves the target as it was.
TEST(Strings, BuildingPastTheSavedLengthStoresNothing)
{
    ScenarioBuilder s;
    int text = s.stringVariable("text");
    const std::string half(qor::ExpressionEvaluator::MaxStringBytes / 2 + 1, 'x');
    CodeBuilder& c = s.code();
    c.command(BuildString, {{1, str("kept")}, {0, num(text)}});
    c.command(BuildString, {{1, str(half)}, {1, str(half)}, {0, num(text)}});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    std::string value;
    h.variables().getString(value, text);
    EXPECT_EQ(value, "kept");

    zolib2::ByteArrayOutputStream saved;
    h.variables().getGameSerializer().save(saved);
    zolib2::MemoryInputStream in(saved.data(), saved.size());
    EXPECT_TRUE(h.variables().getGameSerializer().load(in));
}

} // namespace
} // namespace velto::test
