/*
 * Pins down the bytes that expressions and scenario code turn into, then checks the text assembler
 * against the builder API. The expected byte lists spell out the format, so a change in encoding
 * shows up here first.
 */
#include "tools/assembler/AssemblerText.h"
#include "tools/assembler/Expression.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

using namespace velto::tools;
using Bytes = std::vector<std::uint8_t>;

// Form 3 carries one byte, form 2 two and form 1 four, low byte first. The cases sit on both sides
// of the signed limits: 127 is {3, 0x7F}, while 128 already needs {2, 0x80, 0}.
TEST(Expression, IntegerLiteralsTakeTheShortestForm)
{
    struct Case {
        std::int32_t value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {3, 0}},
        {127, {3, 0x7F}},
        {-128, {3, 0x80}},
        {128, {2, 0x80, 0}},
        {-32768, {2, 0x00, 0x80}},
        {32768, {1, 0x00, 0x80, 0, 0}},
        {-1 - 0x7FFFFFFF, {1, 0, 0, 0, 0x80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expr::integer(c.value).bytes(), c.bytes) << c.value;
    // A forced width keeps the four-byte form although 5 would fit in one.
    EXPECT_EQ(Expr::integerWidth(5, 4).bytes(), (Bytes{1, 5, 0, 0, 0}));
    EXPECT_THROW(Expr::integerWidth(5, 3), std::invalid_argument);
}

TEST(Expression, OperandsAndOperatorsInPostfixOrder)
{
    // The target comes first (16 and index 2), then the operands (3 1 and 18 with its variable),
    // then 145 for Add, and 167 closes the assignment. The local variable 3 is stored with its top
    // bit set.
    Expr e = assign(2, binary(Expr::integer(1), Expr::stringVariable(localVariable(3)), Op::Add));
    EXPECT_EQ(e.bytes(), (Bytes{16, 2, 0, 0, 0, 3, 1, 18, 3, 0, 0, 0x80, 145, 167}));
    EXPECT_EQ(Expr::string("ab").bytes(), (Bytes{4, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(CodeBuilder, ForwardLabelReferencesArePatched)
{
    CodeBuilder code;
    code.command(0x1234, {{0, Expr::label("target")}, {7, Expr::integer(-1)}});
    code.text("\x82\xA0");
    code.label("target");
    code.end();
    // The label is the four-byte integer 17, the offset of the final 0x1A: fifteen bytes of
    // command and two of text come before it.
    EXPECT_EQ(code.resolve(),
              (Bytes{0x1B, 0x34, 0x12, 0, 1, 17, 0, 0, 0, 0xFF, 7, 3, 0xFF, 0xFF, 0xFF, 0x82, 0xA0, 0x1A}));

    CodeBuilder broken;
    broken.command(1, {{0, Expr::label("nowhere")}});
    EXPECT_THROW(broken.resolve(), std::invalid_argument);
    // A second definition throws at once, whereas an undefined label is noticed only by resolve().
    EXPECT_THROW(code.label("target"), std::invalid_argument);
}

TEST(AssemblerText, BuildsTheSameFileAsTheApi)
{
    const char* text = R"(
        # a comment
        version 100500
        option TITLE "テスト"
        option WINDOW_WIDTH 800
        int count system
        string name
        function sub int:x string:s
        runtime bg.iar
        resource sky image file-iar bg.iar 3
        label start
        text "あ"
        command 300 0=[i:0 5 +=] 1=[@later] 2=["x" "y" s+] 3=[7:4] 4=[r:sky]
        label later local
        end
    )";
    ScenarioBuilder fromText;
    std::string error;
    ASSERT_TRUE(assembleText(text, fromText, &error)) << error;

    ScenarioBuilder fromApi;
    fromApi.setVersion(100500);
    // The API gets Shift_JIS bytes where the source has Japanese text, so equal files also prove
    // the conversion.
    fromApi.option("TITLE", std::string("\x83\x65\x83\x58\x83\x67"));
    fromApi.option("WINDOW_WIDTH", 800);
    fromApi.intVariable("count", true);
    fromApi.stringVariable("name");
    fromApi.function("sub", {{"x", 0}, {"s", 1}});
    fromApi.runtimeFile("bg.iar");
    fromApi.archiveResource("sky", "image", "file-iar", "bg.iar", 3);
    fromApi.code().label("start");
    fromApi.code().text("\x82\xA0");
    // The names in the source become plain numbers here: sky is the first resource, so r:sky is
    // the integer 0.
    fromApi.code().command(300, {{0, binary(Expr::intVariable(0), Expr::integer(5), Op::AddAssign)},
                                 {1, Expr::label("later")},
                                 {2, binary(Expr::string("x"), Expr::string("y"), Op::Concatenate)},
                                 {3, Expr::integerWidth(7, 4)},
                                 {4, Expr::integer(0)}});
    fromApi.code().label("later", false);
    fromApi.code().end();
    EXPECT_EQ(fromText.build(), fromApi.build());
}

TEST(AssemblerText, ReportsTheLineOfAnError)
{
    // Each source is paired with a piece its message must contain: the line, the undefined name,
    // or the word range.
    const std::pair<const char*, const char*> cases[] = {
        {"label a\nbogus x", "line 2"},
        {"text \"open", "line 1"},
        {"command 5 0=[1 +", "line 1"},
        {"command 5 0=[nosuchop]", "line 1"},
        {"command 5 0=[@missing]", "missing"},
        {"command 5 0=[r:nowhere]", "nowhere"},
        {"function f float:x", "line 1"},
        // Numbers that would be cut to fit their field are refused.
        {"command 70000", "range"},
        {"command 5 255=[1]", "range"},
        {"command 5 0=[4294967296]", "range"},
        {"explanation e -1", "range"},
    };
    for (auto [text, where] : cases) {
        // A new builder for each case keeps what a failed source declared out of the next one.
        ScenarioBuilder b;
        std::string error;
        EXPECT_FALSE(assembleText(text, b, &error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
}
