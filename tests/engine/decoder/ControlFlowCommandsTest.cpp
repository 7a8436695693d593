// Commands 1-6: stop, jumps, calls and returns, in scripts run headless.
#include "tests/engine/decoder/Scripts.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace scripts;
using Strings = std::vector<std::string>;

struct BranchCase {
    const char* name;
    std::vector<Param> params;
    bool taken;
};

void PrintTo(const BranchCase& c, std::ostream* os)
{
    *os << c.name;
}

class BranchTest : public testing::TestWithParam<std::tuple<std::uint16_t, BranchCase>> {};

TEST_P(BranchTest, TakenOnlyWithATargetAndATrueCondition)
{
    auto [command, c] = GetParam();
    ScenarioBuilder s;
    s.code().command(command, c.params);
    print(s.code(), {num(1)});
    s.code().end();
    s.code().label("target");
    print(s.code(), {num(2)});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), c.taken ? Strings{"2"} : Strings{"1"});
    // A call leaves its return address behind.
    EXPECT_EQ(h.reader().getReturnStack().size(), command == Call && c.taken ? 1u : 0u);
}

const BranchCase branchCases[] = {
    {"NoParameters", {}, false},
    {"TargetOnly", {{1, label("target")}}, true},
    {"ConditionTrue", {{0, num(1)}, {1, label("target")}}, true},
    {"ConditionFalse", {{0, num(0)}, {1, label("target")}}, false},
    {"ConditionWithoutTarget", {{0, num(1)}}, false},
    {"ConditionAfterTarget", {{1, label("target")}, {0, num(0)}}, false},
    {"UnknownIdIgnored", {{5, num(0)}, {1, label("target")}}, true},
    {"TargetOutsideTheCode", {{1, num(0x100000)}}, false},
};

INSTANTIATE_TEST_SUITE_P(JumpAndCall, BranchTest,
                         testing::Combine(testing::Values(Jump, Call), testing::ValuesIn(branchCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Jump ? "Jump" : "Call") +
                                    std::get<1>(info.param).name;
                         });

TEST(ControlFlow, NestedCallsReturnInOrder)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    c.command(Call, {{1, label("outer")}});
    print(c, {num(4)});
    c.end();
    c.label("outer");
    print(c, {num(1)});
    c.command(Call, {{1, label("inner")}});
    print(c, {num(3)});
    c.command(Return);
    c.label("inner");
    print(c, {num(2)});
    c.command(Return, {{0, num(0)}}); // not taken
    c.command(Return, {{0, num(1)}});
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.recorder().printed(), (Strings{"1", "2", "3", "4"}));
}

TEST(ControlFlow, ReturnWithAnEmptyStackStopsTheScript)
{
    ScenarioBuilder s;
    print(s.code(), {num(1)});
    s.code().command(Return);
    print(s.code(), {num(2)});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), false);
    EXPECT_EQ(h.recorder().printed(), Strings{"1"});
}

TEST(ControlFlow, PushedReturnAddressesAreReturnedToNewestFirst)
{
    ScenarioBuilder s;
    CodeBuilder& c = s.code();
    // Two occurrences push two addresses; the drop removes a third one.
    c.command(PushReturnAddress, {{0, label("second")}, {0, label("first")}});
    c.command(PushReturnAddress, {{0, label("dropped")}});
    c.command(DropReturnAddress, {{0, num(1)}});
    c.command(Return);
    c.label("dropped");
    print(c, {num(9)});
    c.end();
    c.label("first");
    print(c, {num(1)});
    c.command(Return);
    c.label("second");
    print(c, {num(2)});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.recorder().printed(), (Strings{"1", "2"}));
}

TEST(ControlFlow, StopEndsTheScriptNormally)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    print(s.code(), {num(1)});
    // The stop command's parameters are skipped unread.
    s.code().command(Stop, {{0, set(x, 5)}});
    print(s.code(), {num(2)});
    s.code().end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.decoder().getState(), qor::Decoder::Stopped);
    EXPECT_EQ(h.recorder().printed(), Strings{"1"});
    EXPECT_EQ(h.variables().getInt(x), 0);
    // pump() ends at the stop; passes go on regardless.
    for (int i = 0; i < 5; ++i)
        h.pass();
    EXPECT_EQ(h.recorder().calls().size(), 1u);
}

TEST(ControlFlow, CountedLoop)
{
    ScenarioBuilder s;
    int i = s.intVariable("i");
    int sum = s.intVariable("sum");
    CodeBuilder& c = s.code();
    c.label("loop");
    c.command(EvaluateIf,
              {{1, update(i, Op::AddAssign, 1)}, {1, tools::binary(var(sum), var(i), Op::AddAssign)}});
    c.command(Jump, {{0, tools::binary(var(i), num(10), Op::Less)}, {1, label("loop")}});
    print(c, {var(i), var(sum)});
    c.end();
    ScriptHarness h(s);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.recorder().printed(), Strings{"10 55"});
}

} // namespace
} // namespace velto::test
