// The code reader: code units, parameter lists, deferred reads in other
// frames, the return stack and the "CoRd" record; never past the code's end.
#include "engine/script/CodeReader.h"

#include "baselib/platform/FourCC.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/VariableManager.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tools/assembler/LoadedScenario.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using qor::CodeReader;
using velto::tools::binary;
using velto::tools::Expr;
using velto::tools::Op;
using velto::tools::ScenarioBuilder;

// Integer and string variables are numbered apart, so index 0 serves for both.
constexpr std::uint32_t A = 0; // integer variable "a"
constexpr std::uint32_t S = 0; // string variable "s"

ScenarioBuilder withVariables()
{
    ScenarioBuilder b;
    b.intVariable("a");
    b.stringVariable("s");
    // Gives the frames pushed by the deferred tests their layout: local 0 holds an integer and
    // local 1 a string.
    b.function("f", {{"n", 0}, {"t", 1}});
    return b;
}

ScenarioBuilder withCode(const std::vector<std::uint8_t>& bytes)
{
    ScenarioBuilder b = withVariables();
    b.code().raw(bytes);
    return b;
}

// A scenario opened by the real reader and a code reader over its code.
struct Harness {
    explicit Harness(const ScenarioBuilder& b)
        : scenario(b), variables(scenario.reader()), reader(scenario.code(), variables, scenario.reader())
    {
    }

    velto::tools::LoadedScenario scenario;
    qor::VariableManager variables;
    CodeReader reader;
};

// An expression with a side effect: the variable's value afterwards tells how many times it was
// evaluated.
Expr increment(std::uint32_t variable)
{
    return velto::tools::unary(Expr::intVariable(variable), Op::PostIncrement);
}

TEST(CodeReaderUnits, ShiftJisUnitsAndTheEnd)
{
    Harness h(withCode({0x82, 0xA0, 0xA0, 0xFD, 0x80, 0xE0, 0x40, 0xFC, 0x41, 0x9F}));
    CodeReader& r = h.reader;
    // A byte that can lead a pair is joined with the next, first byte high: 0x82 and 0xA0 give
    // 0x82A0 and the position moves by 2. The 0xA0 after it, 0xFD and 0x80 lead nothing and count
    // as one byte each. The position listed is the one after the read.
    struct Step {
        std::uint16_t unit;
        std::uint32_t position;
    } steps[] = {
        {0x82A0, 2}, {0xA0, 3},   {0xFD, 4},  {0x80, 5},
        {0xE040, 7}, {0xFC41, 9}, {0x9F, 10}, // a lead byte with nothing after it stands alone
        {0x1A, 10},                           // the end reads as the end code, and stays
        {0x1A, 10},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(r.peekChar(), s.unit);
        EXPECT_EQ(r.readChar(), s.unit);
        EXPECT_EQ(r.getPosition(), s.position);
    }
    EXPECT_TRUE(r.atEnd());
}

TEST(CodeReaderUnits, CommandNumbersAndJumps)
{
    Harness h(withCode({0x34, 0x12, 0x07}));
    CodeReader& r = h.reader;
    // Command numbers have the low byte first, the other way round from the two-byte characters.
    EXPECT_EQ(r.readCommandNumber(), 0x1234);
    EXPECT_EQ(r.getPosition(), 2u);
    // A lone last byte cannot make a number: the result is 0 and the position goes to the end.
    EXPECT_EQ(r.readCommandNumber(), 0) << "one byte left";
    EXPECT_TRUE(r.atEnd());

    EXPECT_TRUE(r.jump(1));
    EXPECT_EQ(r.getPosition(), 1u);
    // The code has 3 bytes, so positions 0 to 3 are valid, with 3 the end itself. A jump past that
    // is refused and changes nothing.
    EXPECT_FALSE(r.jump(4));
    EXPECT_EQ(r.getPosition(), 1u);
    EXPECT_TRUE(r.jump(3));
    EXPECT_EQ(r.readParamId(), CodeReader::EndOfParams);
    EXPECT_EQ(r.getPosition(), 3u);
}

TEST(CodeReaderUnits, NoCodeAtAll)
{
    qor::XekReader empty;
    qor::VariableManager variables(empty);
    // Without code the size is 0 and the end lies at 0, so reads give the end code or 0, and a
    // jump to 0 is still accepted while one to 1 is refused.
    CodeReader r(nullptr, variables, empty);
    EXPECT_EQ(r.getCodeSize(), 0u);
    EXPECT_EQ(r.readChar(), CodeReader::EndCode);
    EXPECT_EQ(r.readCommandNumber(), 0);
    EXPECT_EQ(r.readInt(), 0);
    r.skipParams();
    EXPECT_FALSE(r.evaluateAt(0));
    EXPECT_TRUE(r.jump(0));
    EXPECT_FALSE(r.jump(1));
}

class ParameterTest : public ::testing::Test {
protected:
    // Command 100 with the given list, then the end code.
    static ScenarioBuilder command(const std::vector<velto::tools::Param>& params)
    {
        ScenarioBuilder b = withVariables();
        b.code().command(100, params);
        b.code().end();
        return b;
    }
};

TEST_F(ParameterTest, KnownUnknownRepeatedAndMissingIds)
{
    Harness h(command({{1, Expr::integer(5)},
                       {5, increment(A)}, // unknown: still evaluated
                       {0, Expr::integer(1)},
                       {0, Expr::integer(2)}, // the later value wins
                       {3, Expr::string("text")},
                       {4, Expr::integer(-3)}}));
    CodeReader& r = h.reader;
    ASSERT_EQ(r.readChar(), 0x1B);
    ASSERT_EQ(r.readCommandNumber(), 100);
    // Three bytes in: the 0x1B that opens a command and the two bytes of its number.
    std::uint32_t listStart = r.getPosition();

    int x = -1, y = -1, z = 77;
    bool flag = false, gotX = false, gotZ = false;
    std::string s = "default";
    // Each target keeps the value it was given unless its id turns up; the flags tell a value that
    // came from a default that stayed. Ids need not come in order and may repeat: 0 arrives after
    // 1 and 5, first as 1 and then as 2, leaving x at 2.
    qor::CommandParameters()
        .integer(0, &x, &gotX)
        .integer(1, &y)
        .integer(2, &z, &gotZ)
        .string(3, &s)
        .boolean(4, &flag)
        .read(r);
    EXPECT_EQ(x, 2);
    EXPECT_TRUE(gotX);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(z, 77);
    EXPECT_FALSE(gotZ);
    EXPECT_EQ(s, "text");
    EXPECT_TRUE(flag);
    EXPECT_EQ(h.variables.getInt(A), 1);
    EXPECT_EQ(r.peekChar(), 0x1A) << "the list and its final 0xFF are consumed";
    std::uint32_t listEnd = r.getPosition();

    // Skipping the same list evaluates nothing and ends at the same place.
    ASSERT_TRUE(r.jump(listStart));
    r.skipParams();
    EXPECT_EQ(r.getPosition(), listEnd);
    EXPECT_EQ(h.variables.getInt(A), 1);
}

TEST_F(ParameterTest, AnEmptyListKeepsEveryDefault)
{
    Harness h(command({}));
    CodeReader& r = h.reader;
    r.readChar();
    r.readCommandNumber();
    int x = 9;
    bool gotX = false;
    qor::CommandParameters().integer(0, &x, &gotX).read(r);
    EXPECT_EQ(x, 9);
    EXPECT_FALSE(gotX);
    // 0x1B, two bytes of command number and the list's closing 0xFF.
    EXPECT_EQ(r.getPosition(), 4u);
}

TEST_F(ParameterTest, ReadsOfEachType)
{
    ScenarioBuilder b = withVariables();
    for (const Expr& e : {Expr::integer(7), Expr::string("str"), Expr::integer(0), Expr::raw({5}),
                          binary(Expr::stringVariable(S), Expr::string("v"), Op::AssignString)})
        b.code().expression(e);
    Harness h(b);
    CodeReader& r = h.reader;
    std::string out = "junk";
    r.readString(out);
    EXPECT_EQ(out, "") << "an integer is no string";
    EXPECT_EQ(r.readInt(), 0) << "a string counts as 0";
    EXPECT_FALSE(r.readBool());
    std::uint32_t failing = r.getPosition();
    // The lone byte 5 fails as an expression. The position ends up one byte on, before the closing
    // 0xFF, so the test has to step over that itself to reach the next expression.
    EXPECT_EQ(r.readInt(), 0);
    EXPECT_EQ(r.getPosition(), failing + 1) << "moves past what the failed evaluation read";
    r.jump(r.getPosition() + 1); // the failed expression's 0xFF
    r.readString(out);
    EXPECT_EQ(out, "v") << "a reference to a string variable";
    EXPECT_TRUE(r.atEnd());
}

TEST_F(ParameterTest, SkippingAValueEvaluatesItUnlessToldNot)
{
    ScenarioBuilder b = withVariables();
    b.code().expression(increment(A));
    b.code().expression(increment(A));
    Harness h(b);
    CodeReader& r = h.reader;
    r.skipParamValue();
    // Both calls pass one expression, but only the first lets it act: a goes to 1 and stays there
    // when the second is stepped over.
    EXPECT_EQ(h.variables.getInt(A), 1);
    r.skipParamValueUnevaluated();
    EXPECT_EQ(h.variables.getInt(A), 1);
    EXPECT_TRUE(r.atEnd());
}

TEST_F(ParameterTest, ListsThatRunOffTheEnd)
{
    // Each list opens with id 0 and then breaks off or goes wrong somewhere. In the one without a
    // final 0xFF, the 0xFF present closes the expression, so the list's own is missing.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"expression without end", {0, 3, 1}},
        {"truncated literal", {0, 1, 1}},
        {"string past the end", {0, 4, 0xFF, 0xFF, 0, 0, 'a'}},
        {"id without expression", {0}},
        {"no final 0xFF", {0, 3, 1, 0xFF}},
        {"unknown operand codes", {0, 5, 1, 5, 2, 5}},
    };
    for (const Case& c : cases) {
        Harness h(withCode(c.bytes));
        int x = 0;
        qor::CommandParameters().integer(0, &x).read(h.reader);
        EXPECT_TRUE(h.reader.atEnd()) << c.name;
        ASSERT_TRUE(h.reader.jump(0));
        h.reader.skipParams();
        EXPECT_TRUE(h.reader.atEnd()) << c.name;
    }
}

TEST(CodeReaderDeferred, ReadsAtAnOffsetLeaveThePosition)
{
    ScenarioBuilder b = withVariables();
    std::uint32_t assignAt = b.code().offset();
    b.code().expression(binary(Expr::stringVariable(S), Expr::string("x"), Op::AssignString));
    std::uint32_t sumAt = b.code().offset();
    b.code().expression(binary(Expr::integer(2), Expr::integer(3), Op::Add));
    b.code().end();
    Harness h(b);
    CodeReader& r = h.reader;
    // Position 1 lies inside the first expression, where no deferred read would start or finish,
    // so the position check further down notices if one of them moves it.
    r.jump(1);

    std::uint32_t length = 0;
    ASSERT_TRUE(r.evaluateAt(assignAt, &length));
    // The length counts the expression's closing 0xFF, so adding it to the offset gives the next
    // expression.
    EXPECT_EQ(length, sumAt - assignAt);
    std::string out;
    // evaluateAt leaves the value on the evaluator, and the caller has to pop it.
    r.getEvaluator().popString(out);
    EXPECT_EQ(out, "x");
    EXPECT_EQ(r.readIntAt(sumAt, &length), 5);
    EXPECT_EQ(length, 6u);
    EXPECT_TRUE(r.readBoolAt(sumAt));
    r.readStringAt(out, assignAt);
    EXPECT_EQ(out, "x");
    EXPECT_EQ(r.getPosition(), 1u);

    EXPECT_FALSE(r.evaluateAt(r.getCodeSize(), &length));
    EXPECT_EQ(length, 0u);
    // So close to the largest 32-bit value, an offset with a few bytes added wraps round to a
    // small one, so a bounds check must not rely on the sum. The string read after this clears
    // out, which still held x.
    EXPECT_FALSE(r.readBoolAt(0xFFFFFFF0u, &length));
    r.readStringAt(out, 0xFFFFFFF0u);
    EXPECT_EQ(out, "");
}

TEST(CodeReaderDeferred, ReadsInTheCallersFrame)
{
    ScenarioBuilder b = withVariables();
    std::uint32_t intAt = b.code().offset();
    b.code().expression(Expr::intVariable(velto::tools::localVariable(0)));
    std::uint32_t textAt = b.code().offset();
    b.code().expression(Expr::stringVariable(velto::tools::localVariable(1)));
    Harness h(b);
    CodeReader& r = h.reader;
    velto::test::RecordedMessageBoxes boxes;

    // The first frame gets serial 1 and the second 2. Both have a local 0, with 7 and 9, so the
    // number read tells which frame was current.
    h.variables.pushFrame(0, 2);
    h.variables.setInt(velto::tools::localVariable(0), 7);
    h.variables.setString(velto::tools::localVariable(1), "caller");
    std::uint64_t caller = 0;
    r.captureFrame(&caller);
    EXPECT_EQ(caller, 1u);
    h.variables.pushFrame(0, 2);
    h.variables.setInt(velto::tools::localVariable(0), 9);

    EXPECT_EQ(r.readIntAt(&caller, intAt, nullptr), 7);
    EXPECT_EQ(h.variables.getCurrentFrameSerial(), 2u) << "the newest frame is current again";
    EXPECT_TRUE(r.readBoolAt(&caller, intAt, nullptr));
    std::string out;
    r.readStringAt(out, &caller, textAt, nullptr);
    EXPECT_EQ(out, "caller");
    // A null frame means the current one, here the second.
    EXPECT_EQ(r.readIntAt(nullptr, intAt, nullptr), 9);

    // The value left by evaluateAt was taken in the caller's frame.
    ASSERT_TRUE(r.evaluateAt(&caller, intAt, nullptr));
    // The value was fixed at evaluation as 7; popping it later, with frame 2 current again, does
    // not read local 0 anew.
    EXPECT_EQ(r.getEvaluator().popInt(), 7);
    EXPECT_EQ(h.variables.getCurrentFrameSerial(), 2u);

    // A frame that no longer exists: no frame is current, reads are 0.
    std::uint64_t gone = 99;
    EXPECT_EQ(r.readIntAt(&gone, intAt, nullptr), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(h.variables.getCurrentFrameSerial(), 2u);
}

TEST(CodeReaderCalls, ReturnStackKeepsTheNewest64)
{
    Harness h(withCode(std::vector<std::uint8_t>(100, 0)));
    CodeReader& r = h.reader;
    // Pushing 0 to 64 makes 65 addresses for 64 places. The push still succeeds and the oldest, 0,
    // falls out, so the stack holds 1 to 64 and the returns go from 64 down to 1.
    for (std::uint32_t i = 0; i < 65; ++i)
        ASSERT_TRUE(r.pushReturnAddress(i));
    ASSERT_EQ(r.getReturnStack().size(), CodeReader::MaxReturnDepth);
    EXPECT_EQ(r.getReturnStack().front(), 1u);
    for (std::uint32_t i = 64; i >= 1; --i) {
        ASSERT_TRUE(r.returnFromCall());
        EXPECT_EQ(r.getPosition(), i);
    }
    EXPECT_FALSE(r.returnFromCall());
    EXPECT_EQ(r.getPosition(), 1u);

    EXPECT_FALSE(r.pushReturnAddress(101));
    EXPECT_TRUE(r.getReturnStack().empty());
    // The refused call to 101 pushes nothing. Then the call to 50 pushes 3 and the call to 60
    // pushes 50; dropping the newest leaves 3, so the return skips the first call's code and goes
    // straight to 3.
    r.jump(3);
    EXPECT_FALSE(r.call(101));
    EXPECT_TRUE(r.getReturnStack().empty());
    EXPECT_TRUE(r.call(50));
    EXPECT_EQ(r.getPosition(), 50u);
    EXPECT_TRUE(r.call(60));
    r.dropReturnAddress();
    ASSERT_TRUE(r.returnFromCall());
    EXPECT_EQ(r.getPosition(), 3u);
    r.dropReturnAddress(); // on an empty stack: nothing
    EXPECT_TRUE(r.getReturnStack().empty());
}

class CodeRecordTest : public ::testing::Test {
protected:
    // Labels "start" at 0 and "mid" at 10; 21 bytes of code.
    static ScenarioBuilder labelled()
    {
        ScenarioBuilder b = withVariables();
        b.code().label("start");
        b.code().raw(std::vector<std::uint8_t>(10, 0));
        b.code().label("mid");
        b.code().raw(std::vector<std::uint8_t>(10, 0));
        b.code().end();
        return b;
    }

    CodeRecordTest() : h_(labelled()) {}

    std::vector<std::uint8_t> save()
    {
        zolib2::ByteArrayOutputStream out;
        h_.reader.save(out);
        return {out.data(), out.data() + out.size()};
    }
    bool load(const std::vector<std::uint8_t>& bytes, std::size_t length)
    {
        zolib2::MemoryInputStream in(bytes.data(), length);
        return h_.reader.load(in);
    }
    bool load(const std::vector<std::uint8_t>& bytes) { return load(bytes, bytes.size()); }

    // A record written field by field.
    static std::vector<std::uint8_t> record(const std::string& label, std::uint32_t distance,
                                            std::uint32_t depth,
                                            const std::vector<std::pair<std::string, std::uint32_t>>& stack,
                                            std::uint32_t tag = zolib2::fourcc("CoRd"))
    {
        zolib2::ByteArrayOutputStream out;
        zolib2::writeInt32(out, tag);
        zolib2::writeString(out, label);
        zolib2::writeInt32(out, distance);
        // The depth is passed apart from the stack so that the two can disagree, as in the
        // negative depth case.
        zolib2::writeInt32(out, depth);
        for (const auto& [name, value] : stack) {
            zolib2::writeString(out, name);
            zolib2::writeInt32(out, value);
        }
        return {out.data(), out.data() + out.size()};
    }

    Harness h_;
};

TEST_F(CodeRecordTest, SavesPositionsByLabelAndLoadsThemBack)
{
    CodeReader& r = h_.reader;
    r.jump(15);
    r.pushReturnAddress(3);
    r.pushReturnAddress(12);
    std::vector<std::uint8_t> saved = save();
    // A position is saved as the nearest label at or before it and the distance from there: 15 is
    // mid plus 5, 12 is mid plus 2 and 3 is start plus 3. The stack goes oldest first, after its
    // depth.
    EXPECT_EQ(saved, record("mid", 5, 2, {{"start", 3}, {"mid", 2}}));

    EXPECT_TRUE(r.reset());
    EXPECT_EQ(r.getPosition(), 0u);
    EXPECT_TRUE(r.getReturnStack().empty());

    ASSERT_TRUE(load(saved));
    EXPECT_EQ(r.getPosition(), 15u);
    EXPECT_EQ(r.getReturnStack(), (std::vector<std::uint32_t>{3, 12}));
    EXPECT_EQ(save(), saved);
}

TEST_F(CodeRecordTest, RefusesWhatDoesNotFit)
{
    std::vector<std::uint8_t> good = record("mid", 5, 1, {{"start", 3}});
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(load(good, length)) << length;

    std::vector<std::pair<std::string, std::uint32_t>> full(64, {"start", 1});
    std::vector<std::pair<std::string, std::uint32_t>> tooMany(65, {"start", 1});
    // With labels at 0 and 10 and 21 bytes of code, mid plus 11 is 21, the end, and is accepted;
    // mid plus 12 is not. An empty label makes the distance a plain position. The depth 0xFFFFFFFF
    // is -1 when taken as signed, and the wrong tag differs just in the case of its last letter.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"depth 0", record("", 4, 0, {}), true},
        {"depth 64", record("start", 0, 64, full), true},
        {"depth 65", record("start", 0, 65, tooMany), false},
        {"negative depth", record("start", 0, 0xFFFFFFFF, {}), false},
        {"unknown label", record("gone", 0, 0, {}), false},
        {"position at the end", record("mid", 11, 0, {}), true},
        {"position past the end", record("mid", 12, 0, {}), false},
        {"plain position past the end", record("", 1000, 0, {}), false},
        {"return address past the end", record("start", 0, 1, {{"", 22}}), false},
        {"wrong tag", record("start", 0, 0, {}, zolib2::fourcc("CoRD")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load(c.bytes), c.loads) << c.name;
}

TEST_F(CodeRecordTest, LoadEmptiesTheReturnStack)
{
    // A return address from before the load must not survive: the record has depth 0, so the stack
    // is replaced and not added to.
    h_.reader.pushReturnAddress(7);
    ASSERT_TRUE(load(record("", 4, 0, {})));
    EXPECT_EQ(h_.reader.getPosition(), 4u);
    EXPECT_TRUE(h_.reader.getReturnStack().empty());
}

} // namespace
