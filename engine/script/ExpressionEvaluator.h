// Runs the postfix expressions of the byte code (every command parameter is
// one) on a small stack machine over the script variables: literals, variable
// references, integer and string operators, increments and assignments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor {

class VariableManager;

class ExpressionEvaluator {
public:
    enum Kind : std::uint32_t {
        Integer = 0,
        String = 1, // the text is on the string stack
        IntVariable = 2,
        BoolVariable = 3,
        StringVariable = 4,
    };

    static constexpr std::uint8_t EndCode = 0xFF;
    // The strings one evaluation holds (its string stack, and any one result)
    // stay within this, the longest string a saved record can give back.
    static constexpr std::uint32_t MaxStringBytes = 0x100000;

    explicit ExpressionEvaluator(VariableManager& variables);

    // `available` bytes are readable from `start` (the rest of the code
    // image): an expression that runs past them without its end code fails.
    void setExpression(const std::uint8_t* start, std::uint32_t available);
    // False when no expression is set, at an unknown operand code, or at the
    // first operator that fails; effects of earlier operators stay. The
    // expression is unset afterwards.
    bool evaluate();
    // Moves over one expression without evaluating it. Only operand codes
    // 5-15 and 19-127 fail; code 0 is passed over without payload.
    bool skip();
    // Bytes read by the last evaluate or skip, up to the end code or the
    // failure.
    std::uint32_t getConsumed() const { return consumed_; }

    // Removes the top entry; variable references are read now, so a
    // reference pushed by an assignment gives the new value. The variable
    // number is -1 for literals.
    bool pop(std::uint32_t* kind, std::int32_t* value, std::int32_t* variableNumber, std::string* text);
    // Strings count as 0; 0 when the stack is empty.
    int popInt();
    bool popBool() { return popInt() != 0; }
    // Non-strings give the empty string.
    void popString(std::string& out);

    // Replaces a variable reference on top of the stack by the variable's
    // current value, for values taken out of the frame they were computed in.
    // False when the stack is empty.
    bool resolveTop();

    std::size_t getStackSize() const { return values_.size(); }

private:
    struct Entry {
        std::uint32_t kind;
        std::int32_t value;
    };
    // One popped operand as the operators see it.
    struct Operand {
        std::int32_t value = 0;
        std::int32_t number = -1;
        std::string text;
    };

    bool readByte(std::uint8_t* b);
    bool readBytes(void* out, std::uint32_t count);
    bool operand(std::uint8_t code);
    bool skipOperand(std::uint8_t code);
    bool unaryOperator(std::uint8_t code);
    bool binaryOperator(std::uint8_t code);
    bool popOperand(Operand& out);
    void pushInt(std::int32_t value) { values_.push_back({Integer, value}); }
    void pushReference(std::uint32_t kind, std::int32_t number) { values_.push_back({kind, number}); }
    bool pushString(std::string text);
    void clear();

    VariableManager& variables_;
    std::vector<Entry> values_;
    std::vector<std::string> strings_;
    std::uint32_t stringBytes_ = 0;
    // The operands of the operator being applied, kept between operators so
    // that their texts are not constructed and destroyed each time.
    Operand left_;
    Operand right_;
    const std::uint8_t* cursor_ = nullptr;
    std::uint32_t available_ = 0;
    std::uint32_t consumed_ = 0;
};

} // namespace qor
