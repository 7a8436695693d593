// The expression evaluator over a small scenario: a table of expressions and
// their values for every operator class, side effects, failures and bounds.
#include "engine/script/ExpressionEvaluator.h"
#include "engine/script/VariableManager.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tools/assembler/LoadedScenario.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>

namespace {

using qor::ExpressionEvaluator;
using qor::VariableManager;
using velto::tools::binary;
using velto::tools::Expr;
using velto::tools::Op;
using velto::tools::unary;

// Variable numbers of the scenario below.
constexpr std::uint32_t A = 0, B = 1, C = 3; // integers
// Each variable type is numbered from 0 on its own, so a, f and s share the number 0 and are told
// apart by the kind of reference.
constexpr std::uint32_t F = 0;               // boolean
constexpr std::uint32_t S = 0;               // string

// Numbers follow the order of declaration within a type, so these calls must stay in step with the
// constants above. Moving or removing an integer variable would shift the ones after it.
velto::tools::ScenarioBuilder scenario()
{
    velto::tools::ScenarioBuilder b;
    b.intVariable("a");
    b.intVariable("b");
    // Takes integer number 2, which is why c is number 3 and not 2.
    b.intVariable("unused");
    b.intVariable("c");
    b.boolVariable("f");
    b.stringVariable("s");
    // The scenario's own code ends at once: the tests hand their expression bytes directly to the
    // evaluator and use the scenario for its variables.
    b.code().end();
    return b;
}

Expr i(std::int32_t v)
{
    return Expr::integer(v);
}
Expr str(std::string_view s)
{
    return Expr::string(s);
}
// a := value, leaving a reference to a (the left operand of compound assignments).
Expr setA(std::int32_t value)
{
    return binary(Expr::intVariable(A), i(value), Op::Assign);
}

// Shared setup: one scenario, its variables and an evaluator working on them. Tests that use
// evaluate() see the variable changes of earlier evaluations in the same test, while GoogleTest
// builds a new fixture for each test.
class ExpressionTest : public ::testing::Test {
protected:
    // Each member is built from the one before it, so the declaration order below must remain
    // scenario, variables, evaluator.
    ExpressionTest() : scenario_(scenario()), variables_(scenario_.reader()), evaluator_(variables_) {}

    bool evaluate(const std::vector<std::uint8_t>& bytes)
    {
        // An exact-size heap copy, so that a read past the end is caught.
        code_ = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), code_.get());
        // The evaluator gets a pointer and a length, so the bytes are kept in a member and not in
        // a local. For an empty vector the pointer is still non-null and the length is 0, which
        // makes that case differ from having no expression set.
        evaluator_.setExpression(code_.get(), static_cast<std::uint32_t>(bytes.size()));
        return evaluator_.evaluate();
    }

    velto::tools::LoadedScenario scenario_;
    VariableManager variables_;
    ExpressionEvaluator evaluator_;
    std::unique_ptr<std::uint8_t[]> code_;
};

// The name appears in the failure message; value is what popInt must give once the whole
// expression has been evaluated.
struct IntCase {
    const char* name;
    Expr expr;
    std::int32_t value;
};

TEST_F(ExpressionTest, IntegerResults)
{
    // Some values worked out: the byte 0xC8 is 200, and 200 - 256 = -56; the bytes 00 80 are
    // little-endian 0x8000, which is -32768 as 16 bits. Of the shift counts, 33 becomes 1, 40
    // becomes 8 and -1 becomes 31, so -1<<-1 leaves just the top bit, INT_MIN. Division truncates
    // toward zero, so -7/2 is -3 and the remainder takes the sign of the left operand. Division
    // and remainder by zero give 0 and do not fail.
    const IntCase cases[] = {
        // literals, shortest and forced widths, sign extension
        {"i8", i(-5), -5},
        {"i16", i(-300), -300},
        {"i32", i(0x12345678), 0x12345678},
        {"forced i32", Expr::integerWidth(7, 4), 7},
        {"forced i16", Expr::integerWidth(-1, 2), -1},
        {"i8 sign-extended", Expr::raw({3, 0xC8}), -56},
        {"i16 sign-extended", Expr::raw({2, 0x00, 0x80}), -32768},
        // the documented division examples
        {"7/2", binary(Expr::integerWidth(7, 4), Expr::integerWidth(2, 4), Op::Divide), 3},
        {"-7/2", binary(i(-7), i(2), Op::Divide), -3},
        {"-7%2", binary(i(-7), i(2), Op::Remainder), -1},
        {"7%-2", binary(i(7), i(-2), Op::Remainder), 1},
        {"5/0", binary(i(5), i(0), Op::Divide), 0},
        {"5%0", binary(i(5), i(0), Op::Remainder), 0},
        // defined overflow
        {"INT_MIN/-1", binary(i(INT_MIN), i(-1), Op::Divide), INT_MIN},
        {"INT_MIN%-1", binary(i(INT_MIN), i(-1), Op::Remainder), 0},
        {"INT_MAX+1", binary(i(INT_MAX), i(1), Op::Add), INT_MIN},
        {"INT_MIN-1", binary(i(INT_MIN), i(1), Op::Subtract), INT_MAX},
        {"INT_MIN*-1", binary(i(INT_MIN), i(-1), Op::Multiply), INT_MIN},
        {"65536*65536", binary(i(65536), i(65536), Op::Multiply), 0},
        {"-12*11", binary(i(-12), i(11), Op::Multiply), -132},
        {"neg INT_MIN", unary(i(INT_MIN), Op::Negate), INT_MIN},
        // shifts take the count modulo 32; right shift is arithmetic
        {"1<<33", binary(i(1), i(33), Op::ShiftLeft), 2},
        {"1<<31", binary(i(1), i(31), Op::ShiftLeft), INT_MIN},
        {"-8>>1", binary(i(-8), i(1), Op::ShiftRight), -4},
        {"-1>>40", binary(i(-1), i(40), Op::ShiftRight), -1},
        {"-1<<-1", binary(i(-1), i(-1), Op::ShiftLeft), INT_MIN},
        // comparisons are signed
        {"-1<1", binary(i(-1), i(1), Op::Less), 1},
        {"1<-1", binary(i(1), i(-1), Op::Less), 0},
        {"5>3", binary(i(5), i(3), Op::Greater), 1},
        {"3<=3", binary(i(3), i(3), Op::LessEqual), 1},
        {"3>=4", binary(i(3), i(4), Op::GreaterEqual), 0},
        {"3==3", binary(i(3), i(3), Op::Equal), 1},
        {"3!=3", binary(i(3), i(3), Op::NotEqual), 0},
        // bitwise and logical
        {"12&10", binary(i(12), i(10), Op::BitAnd), 8},
        {"12^10", binary(i(12), i(10), Op::BitXor), 6},
        {"12|10", binary(i(12), i(10), Op::BitOr), 14},
        {"~0", unary(i(0), Op::Complement), -1},
        {"!0", unary(i(0), Op::Not), 1},
        {"!5", unary(i(5), Op::Not), 0},
        {"neg 5", unary(i(5), Op::Negate), -5},
        {"2&&3", binary(i(2), i(3), Op::LogicalAnd), 1},
        {"2&&0", binary(i(2), i(0), Op::LogicalAnd), 0},
        {"0||0", binary(i(0), i(0), Op::LogicalOr), 0},
        {"0||-7", binary(i(0), i(-7), Op::LogicalOr), 1},
        // string comparisons are byte-wise and unsigned
        {"ab s< b", binary(str("ab"), str("b"), Op::StringLess), 1},
        {"a s< \\x81", binary(str("a"), str("\x81"), Op::StringLess), 1},
        {"ab s> a", binary(str("ab"), str("a"), Op::StringGreater), 1},
        {"a s<= a", binary(str("a"), str("a"), Op::StringLessEqual), 1},
        {"a s>= b", binary(str("a"), str("b"), Op::StringGreaterEqual), 0},
        {"ab s== ab", binary(str("ab"), str("ab"), Op::StringEqual), 1},
        {"ab s!= ab", binary(str("ab"), str("ab"), Op::StringNotEqual), 0},
        {"empty s== integer", binary(str(""), i(5), Op::StringEqual), 1},
        // a string counts as 0 for integer operators
        {"\"5\"+1", binary(str("5"), i(1), Op::Add), 1},
        {"s-variable * 3", binary(Expr::stringVariable(S), i(3), Op::Multiply), 0},
        // variables, numbers and values
        {"a:=5", binary(Expr::intVariable(A), i(5), Op::Assign), 5},
        {"a:=5 then +=1", binary(binary(Expr::intVariable(A), i(5), Op::Assign), i(1), Op::AddAssign), 6},
        {"chained b:=(a:=4)", binary(Expr::intVariable(B), setA(4), Op::Assign), 4},
        {"c:=42, then *@3",
         binary(binary(Expr::intVariable(C), i(42), Op::Assign), unary(i(3), Op::IntVariableAt),
                Op::Sequence),
         42},
        {"number of c", unary(Expr::intVariable(C), Op::IntVariableNumber), 3},
        {"number of a literal", unary(i(9), Op::BoolVariableNumber), -1},
        {"number of a local",
         unary(Expr::intVariable(velto::tools::localVariable(2)), Op::StringVariableNumber), INT_MIN + 2},
        {"value of a:=8", unary(setA(8), Op::Value), 8},
        {"f b:=7", binary(Expr::boolVariable(F), i(7), Op::AssignBool), 1},
        {"f b:=0", binary(Expr::boolVariable(F), i(0), Op::AssignBool), 0},
        {"bool ref by number",
         binary(binary(Expr::boolVariable(F), i(1), Op::AssignBool), unary(i(0), Op::BoolVariableAt),
                Op::Sequence),
         1},
        {"sequence keeps a literal", binary(str("x"), i(7), Op::Sequence), 7},
        // compound assignments give the new value
        {"*=", binary(setA(7), i(3), Op::MultiplyAssign), 21},
        {"/=", binary(setA(7), i(2), Op::DivideAssign), 3},
        {"/= 0", binary(setA(7), i(0), Op::DivideAssign), 0},
        {"%=", binary(setA(7), i(4), Op::RemainderAssign), 3},
        {"%= 0", binary(setA(7), i(0), Op::RemainderAssign), 0},
        {"-=", binary(setA(7), i(9), Op::SubtractAssign), -2},
        {"<<=", binary(setA(7), i(2), Op::ShiftLeftAssign), 28},
        {">>=", binary(setA(-7), i(1), Op::ShiftRightAssign), -4},
        {"&=", binary(setA(7), i(5), Op::AndAssign), 5},
        {"^=", binary(setA(7), i(5), Op::XorAssign), 2},
        {"|=", binary(setA(7), i(8), Op::OrAssign), 15},
        // operand texts do not linger from one operator to the next
        {"integer after strings counts as empty",
         binary(binary(str("a text longer than sixteen"), str("a text longer than sixteen"), Op::StringEqual),
                binary(Expr::intVariable(A), str(""), Op::StringEqual), Op::LogicalAnd),
         1},
        {"boolean after strings counts as empty",
         binary(binary(str("a text longer than sixteen"), str("x"), Op::Concatenate),
                binary(str(""), Expr::boolVariable(F), Op::StringEqual), Op::Sequence),
         1},
        {"+= wraps", binary(setA(INT_MAX), i(1), Op::AddAssign), INT_MIN},
        {"INT_MIN /= -1", binary(setA(INT_MIN), i(-1), Op::DivideAssign), INT_MIN},
    };
    // Every case gets its own variables and evaluator, because many of them assign to a, b, c, f
    // or s. With shared variables, a case that expects f or s in its initial state would depend on
    // the order of the table.
    for (const IntCase& c : cases) {
        VariableManager fresh(scenario_.reader());
        ExpressionEvaluator evaluator(fresh);
        // Held in a named local because the evaluator reads these bytes during evaluate(); a
        // temporary would be gone by then.
        std::vector<std::uint8_t> bytes = c.expr.terminated();
        evaluator.setExpression(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_TRUE(evaluator.evaluate()) << c.name;
        // The consumed count includes the end code, so a complete expression accounts for exactly
        // its full length.
        EXPECT_EQ(evaluator.getConsumed(), bytes.size()) << c.name;
        // The result may be a literal value or a reference to a variable. popInt turns both into a
        // number, which is why assignments can be listed beside plain arithmetic.
        EXPECT_EQ(evaluator.popInt(), c.value) << c.name;
    }
}

// As IntCase, but the result is taken with popString.
struct StringCase {
    const char* name;
    Expr expr;
    const char* value;
};

TEST_F(ExpressionTest, StringResults)
{
    const StringCase cases[] = {
        {"literal", str("abc"), "abc"},
        {"empty literal", str(""), ""},
        {"concatenation", binary(str("ab"), str("cd"), Op::Concatenate), "abcd"},
        {"integer counts as empty", binary(str("ab"), i(5), Op::Concatenate), "ab"},
        {"sequence keeps a string", binary(i(1), str("x"), Op::Sequence), "x"},
        {"s:=hi", binary(Expr::stringVariable(S), str("hi"), Op::AssignString), "hi"},
        {"s:=hi then s+=!",
         binary(binary(Expr::stringVariable(S), str("hi"), Op::AssignString), str("!"),
                Op::ConcatenateAssign),
         "hi!"},
        {"string ref by number",
         binary(binary(Expr::stringVariable(S), str("t"), Op::AssignString),
                unary(i(0), Op::StringVariableAt), Op::Sequence),
         "t"},
        {"integer result is no string", i(5), ""},
    };
    // Fresh variables again, so that a string assigned to s in one case does not reach the next.
    for (const StringCase& c : cases) {
        VariableManager fresh(scenario_.reader());
        ExpressionEvaluator evaluator(fresh);
        std::vector<std::uint8_t> bytes = c.expr.terminated();
        evaluator.setExpression(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_TRUE(evaluator.evaluate()) << c.name;
        // The output starts with other text to show that popString replaces it and does not
        // append. It matters most for the last case, where an integer result must leave an empty
        // string and not "junk".
        std::string out = "junk";
        evaluator.popString(out);
        EXPECT_EQ(out, c.value) << c.name;
    }
}

// result is what the expression yields and after is what the variable holds afterwards. They
// differ for the postfix forms: from 10, post-increment yields 10 and leaves 11.
struct SideEffectCase {
    const char* name;
    Op op;
    std::int32_t result;
    std::int32_t after;
};

TEST_F(ExpressionTest, IncrementsChangeTheVariable)
{
    const SideEffectCase cases[] = {
        {"post-increment", Op::PostIncrement, 10, 11},
        {"post-decrement", Op::PostDecrement, 10, 9},
        {"pre-increment", Op::PreIncrement, 11, 11},
        {"pre-decrement", Op::PreDecrement, 9, 9},
    };
    for (const SideEffectCase& c : cases) {
        // Set back to 10 for each operator, since the one before has changed the same variable.
        variables_.setInt(A, 10);
        ASSERT_TRUE(evaluate(unary(Expr::intVariable(A), c.op).terminated())) << c.name;
        EXPECT_EQ(evaluator_.popInt(), c.result) << c.name;
        EXPECT_EQ(variables_.getInt(A), c.after) << c.name;
    }
    // Incrementing wraps like the other integer operators: INT_MAX + 1 becomes INT_MIN.
    variables_.setInt(A, INT_MAX);
    ASSERT_TRUE(evaluate(unary(Expr::intVariable(A), Op::PreIncrement).terminated()));
    EXPECT_EQ(variables_.getInt(A), INT_MIN);
}

TEST_F(ExpressionTest, AReferenceIsReadWhenPopped)
{
    // [16 a][1 5][167] leaves a reference: a later write shows through it.
    ASSERT_TRUE(evaluate(setA(5).terminated()));
    // Written after the evaluation and before the pop. Had the assignment left a copy, the pop
    // below would give 5.
    variables_.setInt(A, 77);
    std::uint32_t kind;
    std::int32_t value, number;
    std::string text;
    ASSERT_TRUE(evaluator_.pop(&kind, &value, &number, &text));
    EXPECT_EQ(kind, ExpressionEvaluator::IntVariable);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(number, static_cast<std::int32_t>(A));
    // Popping an empty stack is reported by the return value of pop(), while popInt() has no such
    // channel and gives 0.
    EXPECT_FALSE(evaluator_.pop(&kind, &value, &number, &text)) << "the stack is empty now";
    EXPECT_EQ(evaluator_.popInt(), 0);
}

TEST_F(ExpressionTest, PopGivesKindValueNumberAndText)
{
    variables_.setString(S, "txt");
    variables_.setBool(F, true);
    // Four operands with no operator between them. An expression may end with several results, and
    // they all stay on the stack.
    Expr e = i(-3);
    e.then(str("lit")).then(Expr::boolVariable(F)).then(Expr::stringVariable(S));
    ASSERT_TRUE(evaluate(e.terminated()));
    // Listed from the top of the stack down, the reverse of the order in which the operands were
    // pushed. A literal has the number -1, string kinds have the value 0 and integer and boolean
    // kinds have an empty text.
    struct Expected {
        std::uint32_t kind;
        std::int32_t value, number;
        const char* text;
    } expected[] = {
        {ExpressionEvaluator::StringVariable, 0, static_cast<std::int32_t>(S), "txt"},
        {ExpressionEvaluator::BoolVariable, 1, static_cast<std::int32_t>(F), ""},
        {ExpressionEvaluator::String, 0, -1, "lit"},
        {ExpressionEvaluator::Integer, -3, -1, ""},
    };
    for (const Expected& x : expected) {
        std::uint32_t kind;
        std::int32_t value, number;
        std::string text;
        ASSERT_TRUE(evaluator_.pop(&kind, &value, &number, &text));
        EXPECT_EQ(kind, x.kind);
        EXPECT_EQ(value, x.value);
        EXPECT_EQ(number, x.number);
        EXPECT_EQ(text, x.text);
    }
}

TEST_F(ExpressionTest, AssignmentToALiteralGoesToAnOutOfRangeSlot)
{
    // The literal's number is -1, which names an automatic slot: reported,
    // no variable changes.
    velto::test::RecordedMessageBoxes boxes;
    // Local variables are numbered upwards from INT_MIN, as the "number of a local" case shows
    // with INT_MIN + 2. Read that way, -1 is local 2147483647, far outside any frame pushed here.
    variables_.pushFrame(0, 1);
    // The evaluation itself still succeeds: a bad slot is reported through a message box and does
    // not make evaluate() return false.
    ASSERT_TRUE(evaluate(binary(i(3), i(5), Op::Assign).terminated()));
    EXPECT_EQ(variables_.getInt(A), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "エラー報告");
}

// consumed is the count of bytes read when the evaluation stops, including the code that caused
// the failure.
struct FailureCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t consumed;
};

TEST_F(ExpressionTest, FailuresAndBounds)
{
    // In {3, 1, 145, 0xFF} the literal takes two bytes and the operator is the third, so 3 are
    // consumed and the end code is not reached. When a payload is cut short, the count is the
    // whole length: the string of length 10 with 3 bytes left stops at 8. The length 0xFFFFFFFF
    // must be checked against the bytes that remain, since adding it to a 32-bit position would
    // wrap round.
    const FailureCase cases[] = {
        {"operand code 0", {0, 0xFF}, 1},
        {"operand code 5", {5, 0xFF}, 1},
        {"operand code 127", {127, 0xFF}, 1},
        {"operator without operand", {145, 0xFF}, 1},
        {"binary operator with one operand", {3, 1, 145, 0xFF}, 3},
        {"unary operator on empty stack", {139, 0xFF}, 1},
        {"sequence with one operand", {3, 1, 181, 0xFF}, 3},
        {"code 182 fails", {3, 1, 3, 2, 182, 0xFF}, 5},
        {"code 254 fails", {3, 1, 3, 2, 254, 0xFF}, 5},
        {"no end code", {3, 1}, 2},
        {"empty bytes", {}, 0},
        {"truncated i32", {1, 1, 2}, 3},
        {"truncated i16", {2, 1}, 2},
        {"truncated i8", {3}, 1},
        {"truncated variable", {16, 0, 0}, 3},
        {"string length past the end", {4, 10, 0, 0, 0, 'a', 'b', 0xFF}, 8},
        {"huge string length", {4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 6},
        {"truncated string length", {4, 1, 0}, 3},
    };
    // One evaluator runs through all the cases, so a failure must also leave it ready for the next
    // expression.
    for (const FailureCase& c : cases) {
        EXPECT_FALSE(evaluate(c.bytes)) << c.name;
        EXPECT_EQ(evaluator_.getConsumed(), c.consumed) << c.name;
    }
}

TEST_F(ExpressionTest, EarlierSideEffectsStayWhenALaterOperatorFails)
{
    // The assignment leaves one reference on the stack, and Add needs two operands.
    Expr e = setA(5);
    e.op(Op::Add); // one operand only: fails after the assignment
    EXPECT_FALSE(evaluate(e.terminated()));
    // Nothing is rolled back: the operators that ran before the failure keep their effect on the
    // variables.
    EXPECT_EQ(variables_.getInt(A), 5);
}

TEST_F(ExpressionTest, StringsStayWithinTheSavedStringLimit)
{
    // s := "x" * 2^20 by doubling: the step that would pass 0x100000 bytes
    // fails instead of allocating.
    Expr e = binary(Expr::stringVariable(S), str("xxxxxxxxxxxxxxxx"), Op::AssignString);
    // The text starts at 16 bytes, so after 16 doublings it has 16 * 65536 = 0x100000 bytes,
    // exactly the limit. The 17th doubling fails, and the remaining rounds are there to make sure
    // the limit is passed.
    for (int k = 0; k < 20; ++k)
        e.then(Expr::stringVariable(S)).op(Op::ConcatenateAssign);
    EXPECT_FALSE(evaluate(e.terminated()));
    std::string s;
    variables_.getString(s, S);
    // The last doubling that fitted is kept whole: the failed one neither truncates nor clears the
    // variable.
    EXPECT_EQ(s.size(), ExpressionEvaluator::MaxStringBytes);

    // Many copies on the stack at once are bounded too.
    Expr copies;
    // Joining with an empty string makes a separate text out of the reference, so each round
    // leaves a full copy of s on the stack. One copy is within the limit for a single string; it
    // is the three held together that must be refused. This relies on s still having its full size
    // from the evaluation above.
    for (int k = 0; k < 3; ++k)
        copies.then(binary(Expr::stringVariable(S), str(""), Op::Concatenate));
    EXPECT_FALSE(evaluate(copies.terminated()));
}

TEST_F(ExpressionTest, NoExpressionSet)
{
    // Neither call may touch the bytes before setExpression has been called; both report failure.
    EXPECT_FALSE(evaluator_.evaluate());
    EXPECT_FALSE(evaluator_.skip());
    std::vector<std::uint8_t> bytes = i(1).terminated();
    evaluator_.setExpression(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_TRUE(evaluator_.evaluate());
    // The bytes belong to the caller, so each evaluation needs its own setExpression, even for the
    // same expression.
    EXPECT_FALSE(evaluator_.evaluate()) << "the expression is unset after an evaluation";
}

TEST_F(ExpressionTest, StacksAreClearedBetweenEvaluations)
{
    // Leaves three results unpopped on purpose, so that the next evaluation has something to
    // clear. Without clearing, the stack size checked below would be 4.
    ASSERT_TRUE(evaluate(Expr(i(1)).then(str("a")).then(i(2)).terminated()));
    ASSERT_TRUE(evaluate(str("b").terminated()));
    EXPECT_EQ(evaluator_.getStackSize(), 1u);
    std::string out;
    evaluator_.popString(out);
    EXPECT_EQ(out, "b");
}

TEST_F(ExpressionTest, SkipMovesOverWithoutEffects)
{
    Expr e = setA(5);
    // Mixes payloads of different lengths: a variable number, a string with its length, and
    // integers forced to two bytes and one byte. Skipping has to step over each of them correctly
    // to find the real end code.
    e.then(str("abc")).then(Expr::integerWidth(1, 2)).then(Expr::integerWidth(1, 1)).op(Op::Sequence);
    std::vector<std::uint8_t> bytes = e.terminated();
    bytes.push_back(0x42); // what follows the expression is not read
    code_ = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), code_.get());
    evaluator_.setExpression(code_.get(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_TRUE(evaluator_.skip());
    // One less than the buffer: the end code is counted and the extra byte after it is not.
    EXPECT_EQ(evaluator_.getConsumed(), bytes.size() - 1);
    // The skipped expression contains a := 5, so a zero here shows that no operator was carried
    // out.
    EXPECT_EQ(variables_.getInt(A), 0);

    // Skipping still has to recognise operand codes, because the code decides how many payload
    // bytes follow; 5 and 19 are refused. In the third case the operator 145 itself passes, and
    // the failure comes from running out of bytes after 3.
    const FailureCase failures[] = {
        {"operand code 5", {5, 0xFF}, 1},
        {"operand code 19", {3, 1, 19, 0xFF}, 3},
        {"no end code", {3, 1, 145}, 3},
        {"string past the end", {4, 9, 0, 0, 0, 'a', 0xFF}, 7},
    };
    for (const FailureCase& c : failures) {
        code_ = std::make_unique<std::uint8_t[]>(c.bytes.size() + 1);
        std::copy(c.bytes.begin(), c.bytes.end(), code_.get());
        // The length given is that of the case's bytes, one less than the buffer, so the end must
        // be found from the length.
        evaluator_.setExpression(code_.get(), static_cast<std::uint32_t>(c.bytes.size()));
        EXPECT_FALSE(evaluator_.skip()) << c.name;
        EXPECT_EQ(evaluator_.getConsumed(), c.consumed) << c.name;
    }
    // Any operator code passes, even one that would fail to evaluate, and
    // code 0 is passed over without payload.
    std::vector<std::uint8_t> odd = {200, 145, 0xFF};
    // Operator 145 has no operands here and would fail in evaluate(). Skipping keeps no stack, so
    // it cannot notice and has no need to.
    evaluator_.setExpression(odd.data(), 3);
    EXPECT_TRUE(evaluator_.skip());
    // Code 0 counts as one byte, so the total is 1 + 2 + 1 + 1 = 5 with the literal and the end
    // code, leaving 0x42 unread. In evaluate() the same code 0 is a failure.
    std::vector<std::uint8_t> zero = {0, 3, 1, 0, 0xFF, 0x42};
    evaluator_.setExpression(zero.data(), 6);
    EXPECT_TRUE(evaluator_.skip());
    EXPECT_EQ(evaluator_.getConsumed(), 5u);
}

TEST_F(ExpressionTest, AStringLocalTakenAsAnIntegerIsStillLookedUp)
{
    // No frame at all: reading the slot is reported even though its text is
    // not needed for the integer result.
    velto::test::RecordedMessageBoxes boxes;
    // The evaluation succeeds even with no frame to hold the slot. The single box is counted after
    // the pop, so it covers both steps and also shows that the problem is not reported twice.
    ASSERT_TRUE(evaluate(Expr::stringVariable(velto::tools::localVariable(0)).terminated()));
    EXPECT_EQ(evaluator_.popInt(), 0);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(ExpressionTest, ResolveTopReadsTheReferenceNow)
{
    variables_.setString(S, "old");
    ASSERT_TRUE(evaluate(Expr::stringVariable(S).terminated()));
    // Replaces the reference on top of the stack with the text it has at this moment. Without this
    // call the pop would read s after the second write and give "new", as in the test where a
    // reference is read when popped.
    ASSERT_TRUE(evaluator_.resolveTop());
    variables_.setString(S, "new");
    std::string out;
    evaluator_.popString(out);
    EXPECT_EQ(out, "old");
}

} // namespace
