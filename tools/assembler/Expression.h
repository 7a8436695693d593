// Builds postfix expressions as the scenario's byte code holds them: operands
// and operators in evaluation order, ended by 0xFF when placed in code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto::tools {

enum class Op : std::uint8_t {
    PostIncrement = 128,
    PostDecrement = 129,
    PreIncrement = 130,
    PreDecrement = 131,
    IntVariableAt = 132,
    BoolVariableAt = 133,
    StringVariableAt = 134,
    IntVariableNumber = 135,
    BoolVariableNumber = 136,
    StringVariableNumber = 137,
    Value = 138,
    Negate = 139,
    Not = 140,
    Complement = 141,
    Multiply = 142,
    Divide = 143,
    Remainder = 144,
    Add = 145,
    Concatenate = 146,
    Subtract = 147,
    ShiftLeft = 148,
    ShiftRight = 149,
    Less = 150,
    StringLess = 151,
    Greater = 152,
    StringGreater = 153,
    LessEqual = 154,
    StringLessEqual = 155,
    GreaterEqual = 156,
    StringGreaterEqual = 157,
    Equal = 158,
    StringEqual = 159,
    NotEqual = 160,
    StringNotEqual = 161,
    BitAnd = 162,
    BitXor = 163,
    BitOr = 164,
    LogicalAnd = 165,
    LogicalOr = 166,
    Assign = 167,
    AssignBool = 168,
    AssignString = 169,
    MultiplyAssign = 170,
    DivideAssign = 171,
    RemainderAssign = 172,
    AddAssign = 173,
    ConcatenateAssign = 174,
    SubtractAssign = 175,
    ShiftLeftAssign = 176,
    ShiftRightAssign = 177,
    AndAssign = 178,
    XorAssign = 179,
    OrAssign = 180,
    Sequence = 181,
};

// The operator spelled `name` in assembler text ("+", "==", "s<", "+=", ...);
// false when there is none.
bool opByName(std::string_view name, Op* op);

// Auto-variable frame slots are numbered with bit 31 set.
constexpr std::uint32_t localVariable(std::uint32_t slot)
{
    return slot | 0x80000000u;
}

class Expr {
public:
    struct LabelFixup {
        std::size_t at; // offset of the i32 to patch inside bytes()
        std::string label;
    };

    Expr() = default;

    // Integer literal in its shortest form (i8, i16 or i32 operand).
    static Expr integer(std::int32_t value);
    // Integer literal with a forced operand width of 1, 2 or 4 bytes.
    static Expr integerWidth(std::int32_t value, int width);
    static Expr string(std::string_view bytes);
    static Expr intVariable(std::uint32_t number);
    static Expr boolVariable(std::uint32_t number);
    static Expr stringVariable(std::uint32_t number);
    // An i32 literal that becomes the code offset of a label.
    static Expr label(std::string name);
    static Expr raw(std::vector<std::uint8_t> bytes);

    Expr& then(const Expr& next);
    Expr& op(Op code);
    Expr& byte(std::uint8_t b);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The bytes and the end code 0xFF, as one expression stands on its own;
    // throws std::logic_error while a label reference is unresolved.
    std::vector<std::uint8_t> terminated() const;
    const std::vector<LabelFixup>& fixups() const { return fixups_; }

private:
    void put32(std::uint32_t v);

    std::vector<std::uint8_t> bytes_;
    std::vector<LabelFixup> fixups_;
};

// Shorthands for the common forms.
Expr unary(const Expr& operand, Op op);
Expr binary(const Expr& left, const Expr& right, Op op);
Expr assign(std::uint32_t intVariable, const Expr& value);

} // namespace velto::tools
