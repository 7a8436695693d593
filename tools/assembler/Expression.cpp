/*
 * Builds expressions as byte strings by concatenation: the static makers produce single operands,
 * and then, op and byte append to them. The caller supplies operands before their operator,
 * because no order or stack depth is checked here. A label's value is unknown at this point, so
 * its place is recorded as a fixup that moves along when expressions are joined. CodeBuilder later
 * copies the bytes and fills those places in.
 */
#include "tools/assembler/Expression.h"

#include <stdexcept>
#include <utility>

namespace velto::tools {

namespace {

struct NamedOp {
    std::string_view name;
    Op op;
};

// Searched from the top for an exact match. For the text assembler to reach a name, it must not
// start with # or @, nor contain a space, bracket, quote or colon, since those are handled before
// this lookup.
constexpr NamedOp namedOps[] = {
    {"x++", Op::PostIncrement},
    {"x--", Op::PostDecrement},
    {"++x", Op::PreIncrement},
    {"--x", Op::PreDecrement},
    {"i@", Op::IntVariableAt},
    {"b@", Op::BoolVariableAt},
    {"s@", Op::StringVariableAt},
    {"i#", Op::IntVariableNumber},
    {"b#", Op::BoolVariableNumber},
    {"s#", Op::StringVariableNumber},
    {"value", Op::Value},
    {"neg", Op::Negate},
    {"!", Op::Not},
    {"~", Op::Complement},
    {"*", Op::Multiply},
    {"/", Op::Divide},
    {"%", Op::Remainder},
    {"+", Op::Add},
    {"s+", Op::Concatenate},
    {"-", Op::Subtract},
    {"<<", Op::ShiftLeft},
    {">>", Op::ShiftRight},
    {"<", Op::Less},
    {"s<", Op::StringLess},
    {">", Op::Greater},
    {"s>", Op::StringGreater},
    {"<=", Op::LessEqual},
    {"s<=", Op::StringLessEqual},
    {">=", Op::GreaterEqual},
    {"s>=", Op::StringGreaterEqual},
    {"==", Op::Equal},
    {"s==", Op::StringEqual},
    {"!=", Op::NotEqual},
    {"s!=", Op::StringNotEqual},
    {"&", Op::BitAnd},
    {"^", Op::BitXor},
    {"|", Op::BitOr},
    {"&&", Op::LogicalAnd},
    {"||", Op::LogicalOr},
    {"=", Op::Assign},
    {"b=", Op::AssignBool},
    {"s=", Op::AssignString},
    {"*=", Op::MultiplyAssign},
    {"/=", Op::DivideAssign},
    {"%=", Op::RemainderAssign},
    {"+=", Op::AddAssign},
    {"s+=", Op::ConcatenateAssign},
    {"-=", Op::SubtractAssign},
    {"<<=", Op::ShiftLeftAssign},
    {">>=", Op::ShiftRightAssign},
    {"&=", Op::AndAssign},
    {"^=", Op::XorAssign},
    {"|=", Op::OrAssign},
    {",", Op::Sequence},
};

} // namespace

// Leaves *op untouched when the name is unknown.
bool opByName(std::string_view name, Op* op)
{
    for (const NamedOp& named : namedOps) {
        if (named.name == name) {
            *op = named.op;
            return true;
        }
    }
    return false;
}

// Lowest byte first: 0x01020304 is stored as 4, 3, 2, 1.
void Expr::put32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(std::uint8_t(v >> (8 * i)));
}

// The ranges are those of signed operands: 127 fits one byte, but 200 needs two and becomes 2,
// 0xC8, 0.
Expr Expr::integer(std::int32_t value)
{
    if (value >= -128 && value <= 127)
        return integerWidth(value, 1);
    if (value >= -32768 && value <= 32767)
        return integerWidth(value, 2);
    return integerWidth(value, 4);
}

// The leading byte tells the operand's size: 3 for one byte, 2 for two, 1 for four. Other widths
// throw std::invalid_argument.
Expr Expr::integerWidth(std::int32_t value, int width)
{
    Expr e;
    auto v = static_cast<std::uint32_t>(value);
    switch (width) {
    case 1:
        e.bytes_ = {3, std::uint8_t(v)};
        break;
    case 2:
        e.bytes_ = {2, std::uint8_t(v), std::uint8_t(v >> 8)};
        break;
    case 4:
        e.bytes_ = {1};
        e.put32(v);
        break;
    default:
        throw std::invalid_argument("integer literal width must be 1, 2 or 4");
    }
    return e;
}

// The length in front lets the string hold any byte, 0 and 0xFF included: "ab" becomes 4, 2 0 0 0,
// 'a', 'b'.
Expr Expr::string(std::string_view bytes)
{
    Expr e;
    e.bytes_.push_back(4);
    e.put32(static_cast<std::uint32_t>(bytes.size()));
    e.bytes_.insert(e.bytes_.end(), bytes.begin(), bytes.end());
    return e;
}

// The number takes four bytes whatever its size, which leaves room for the frame slot mark in bit
// 31.
static Expr variable(std::uint8_t code, std::uint32_t number)
{
    Expr e = Expr::raw({code});
    for (int i = 0; i < 4; ++i)
        e.byte(std::uint8_t(number >> (8 * i)));
    return e;
}

Expr Expr::intVariable(std::uint32_t number)
{
    return variable(16, number);
}
Expr Expr::boolVariable(std::uint32_t number)
{
    return variable(17, number);
}
Expr Expr::stringVariable(std::uint32_t number)
{
    return variable(18, number);
}

// Uses the four-byte integer form even for small offsets, so that filling in the offset does not
// shift the code behind it. The fixup points at byte 1, just after the operand code, and zeros
// hold the place.
Expr Expr::label(std::string name)
{
    Expr e;
    e.bytes_.push_back(1);
    e.fixups_.push_back({1, std::move(name)});
    e.put32(0);
    return e;
}

// Takes the bytes unchecked and without fixups, so an offset inside them is not adjusted.
Expr Expr::raw(std::vector<std::uint8_t> bytes)
{
    Expr e;
    e.bytes_ = std::move(bytes);
    return e;
}

Expr& Expr::then(const Expr& next)
{
    std::size_t base = bytes_.size();
    bytes_.insert(bytes_.end(), next.bytes_.begin(), next.bytes_.end());
    // Fixups count from the start of their own expression, so they move by what stands before
    // them: a label joined after a five-byte variable goes from 1 to 6.
    for (const LabelFixup& fixup : next.fixups_)
        fixups_.push_back({base + fixup.at, fixup.label});
    return *this;
}

Expr& Expr::op(Op code)
{
    bytes_.push_back(static_cast<std::uint8_t>(code));
    return *this;
}

Expr& Expr::byte(std::uint8_t b)
{
    bytes_.push_back(b);
    return *this;
}

std::vector<std::uint8_t> Expr::terminated() const
{
    // A zero placeholder must not leave here as if it were an offset. CodeBuilder::put takes
    // expressions with labels, since it keeps their fixups.
    if (!fixups_.empty())
        throw std::logic_error("expression refers to label " + fixups_.front().label);
    std::vector<std::uint8_t> bytes = bytes_;
    bytes.push_back(0xFF);
    return bytes;
}

Expr unary(const Expr& operand, Op op)
{
    Expr e = operand;
    e.op(op);
    return e;
}

// Works on a copy, so both operands can be used again. For i:0 and 5 with Op::Add the bytes are
// the variable, the literal, then 145.
Expr binary(const Expr& left, const Expr& right, Op op)
{
    Expr e = left;
    e.then(right).op(op);
    return e;
}

// The variable itself comes first, as the target, and the value second.
Expr assign(std::uint32_t intVariable, const Expr& value)
{
    return binary(Expr::intVariable(intVariable), value, Op::Assign);
}

} // namespace velto::tools
