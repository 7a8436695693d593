/*
 * Runs byte-coded expressions on a stack. setExpression points at the bytes, evaluate pushes
 * operands and lets operators replace them by results, and popInt, popString or pop then fetch
 * what is left; skip walks over the same bytes without running them. Each stack entry is a number,
 * a text or a reference to a variable, and a reference is read only when popped. Texts lie in a
 * second stack, strings_, in step with the String entries of values_, and stringBytes_ holds their
 * total size.
 */
#include "engine/script/ExpressionEvaluator.h"

#include "engine/script/VariableManager.h"

#include <climits>
#include <cstring>
#include <utility>

namespace qor {

namespace {

// Integer operators wrap like 32-bit hardware: computed unsigned, converted
// back (modulo 2^32 since C++20).
std::int32_t wrap(std::uint32_t v)
{
    return static_cast<std::int32_t>(v);
}

std::int32_t divide(std::int32_t l, std::int32_t r)
{
    // Division by zero yields 0 instead of failing the expression.
    if (r == 0)
        return 0;
    if (r == -1)
        return wrap(0u - static_cast<std::uint32_t>(l)); // INT_MIN / -1 stays INT_MIN
    return l / r;
}

std::int32_t remainder(std::int32_t l, std::int32_t r)
{
    // Every remainder by -1 is 0 anyway; answering early avoids INT_MIN % -1, which C++ leaves
    // undefined.
    if (r == 0 || r == -1)
        return 0;
    return l % r;
}

// The integer result of the operators that 142-166 and 170-180 share.
bool integerResult(std::uint8_t code, std::int32_t l, std::int32_t r, std::int32_t* out)
{
    auto ul = static_cast<std::uint32_t>(l);
    auto ur = static_cast<std::uint32_t>(r);
    // An assigning code does the arithmetic of a plain one: 170 to 177 lie 28 above their
    // partners, 178 to 180 lie 16 above. 146 and 174 are absent because they join texts.
    switch (code) {
    case 142:
    case 170:
        *out = wrap(ul * ur);
        return true;
    case 143:
    case 171:
        *out = divide(l, r);
        return true;
    case 144:
    case 172:
        *out = remainder(l, r);
        return true;
    case 145:
    case 173:
        *out = wrap(ul + ur);
        return true;
    case 147:
    case 175:
        *out = wrap(ul - ur);
        return true;
    // Shift counts use their low five bits, so 33 shifts by 1 and -1 by 31; C++ leaves shifts of
    // 32 or more undefined.
    case 148:
    case 176:
        *out = wrap(ul << (ur & 31));
        return true;
    case 149:
    case 177:
        *out = l >> (ur & 31); // arithmetic since C++20
        return true;
    case 150:
        *out = l < r;
        return true;
    case 152:
        *out = l > r;
        return true;
    case 154:
        *out = l <= r;
        return true;
    case 156:
        *out = l >= r;
        return true;
    case 158:
        *out = l == r;
        return true;
    case 160:
        *out = l != r;
        return true;
    case 162:
    case 178:
        *out = l & r;
        return true;
    case 163:
    case 179:
        *out = l ^ r;
        return true;
    case 164:
    case 180:
        *out = l | r;
        return true;
    // There is no short circuit: both operands were evaluated before the operator ran, so an
    // assignment on the right takes place even when the left is 0.
    case 165:
        *out = l != 0 && r != 0;
        return true;
    case 166:
        *out = l != 0 || r != 0;
        return true;
    default:
        return false;
    }
}

// String comparisons are byte-wise: char_traits<char> compares as unsigned char.
bool stringComparison(std::uint8_t code, const std::string& l, const std::string& r, std::int32_t* out)
{
    // The odd codes compare texts and the even ones between them numbers: 158 tests two numbers
    // for equality, 159 two texts.
    if (code < 151 || code > 161 || code % 2 == 0)
        return false;
    int c = l.compare(r);
    switch (code) {
    case 151:
        *out = c < 0;
        return true;
    case 153:
        *out = c > 0;
        return true;
    case 155:
        *out = c <= 0;
        return true;
    case 157:
        *out = c >= 0;
        return true;
    case 159:
        *out = c == 0;
        return true;
    case 161:
        *out = c != 0;
        return true;
    default:
        return false;
    }
}

} // namespace

ExpressionEvaluator::ExpressionEvaluator(VariableManager& variables) : variables_(variables)
{
    values_.reserve(256);
}

// The bytes are not copied and must stay valid until evaluate or skip has run. A null start makes
// both return false.
void ExpressionEvaluator::setExpression(const std::uint8_t* start, std::uint32_t available)
{
    cursor_ = start;
    available_ = start ? available : 0;
    consumed_ = 0;
}

// The three are reset together, since stringBytes_ must equal the summed sizes of strings_.
void ExpressionEvaluator::clear()
{
    values_.clear();
    strings_.clear();
    stringBytes_ = 0;
}

bool ExpressionEvaluator::readByte(std::uint8_t* b)
{
    if (consumed_ >= available_)
        return false;
    *b = cursor_[consumed_++];
    return true;
}

bool ExpressionEvaluator::readBytes(void* out, std::uint32_t count)
{
    // Compares with what is left instead of adding to consumed_, which could overflow for a huge
    // count. A shortfall uses up the rest, so no later read succeeds. With a null out the bytes
    // are only passed over.
    if (available_ - consumed_ < count) {
        consumed_ = available_;
        return false;
    }
    if (out)
        std::memcpy(out, cursor_ + consumed_, count);
    consumed_ += count;
    return true;
}

// Returns true only when EndCode is reached; bytes that run out, an unknown code or a missing
// operand end the run with false. Assignments made before a failure stay made. For example 3 5, 3
// 7, 145 and EndCode push 5 and 7 and leave 12.
bool ExpressionEvaluator::evaluate()
{
    if (!cursor_)
        return false;
    clear();
    bool ok = false;
    for (;;) {
        std::uint8_t code;
        if (!readByte(&code))
            break;
        if (code == EndCode) {
            ok = true;
            break;
        }
        bool done = code < 128 ? operand(code) : code < 142 ? unaryOperator(code) : binaryOperator(code);
        if (!done)
            break;
    }
    // An expression is used up by one run, whether it succeeded or not; the results stay on the
    // stack until popped or until the next evaluate clears them.
    cursor_ = nullptr;
    return ok;
}

// Leaves the stack and the variables alone and moves consumed_ just past EndCode. Operators carry
// no payload, so for codes from 128 up the code byte is all there is to pass.
bool ExpressionEvaluator::skip()
{
    if (!cursor_)
        return false;
    bool ok = false;
    for (;;) {
        std::uint8_t code;
        if (!readByte(&code))
            break;
        if (code == EndCode) {
            ok = true;
            break;
        }
        if (code < 128 && !skipOperand(code))
            break;
    }
    cursor_ = nullptr;
    return ok;
}

bool ExpressionEvaluator::skipOperand(std::uint8_t code)
{
    switch (code) {
    case 0: // no operand, but skipping takes it as one without payload
        return true;
    case 1:
    case 16:
    case 17:
    case 18:
        return readBytes(nullptr, 4);
    case 2:
        return readBytes(nullptr, 2);
    case 3:
        return readBytes(nullptr, 1);
    case 4: {
        // The length has to be read even here, as it says how many text bytes follow.
        std::uint8_t b[4];
        return readBytes(b, 4) &&
               readBytes(nullptr, b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24);
    }
    default:
        return false;
    }
}

bool ExpressionEvaluator::operand(std::uint8_t code)
{
    std::uint8_t b[4];
    switch (code) {
    case 1:
        if (!readBytes(b, 4))
            return false;
        // Little-endian. The top byte is made unsigned before the shift so that it cannot run into
        // the sign bit of an int; FE FF FF FF gives -2.
        pushInt(wrap(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24));
        return true;
    case 2:
        if (!readBytes(b, 2))
            return false;
        // The short forms are sign-extended: FF FF is -1 here, as is a single FF under code 3.
        pushInt(static_cast<std::int16_t>(b[0] | b[1] << 8));
        return true;
    case 3:
        if (!readBytes(b, 1))
            return false;
        pushInt(static_cast<std::int8_t>(b[0]));
        return true;
    case 4: {
        if (!readBytes(b, 4))
            return false;
        std::uint32_t length = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24;
        // Checked before the string is built, because its constructor reads that many bytes
        // straight from the expression.
        if (available_ - consumed_ < length) {
            consumed_ = available_;
            return false;
        }
        std::string text(reinterpret_cast<const char*>(cursor_ + consumed_), length);
        consumed_ += length;
        return pushString(std::move(text));
    }
    case 16:
    case 17:
    case 18:
        if (!readBytes(b, 4))
            return false;
        // Only the variable's number is pushed, which lets an assignment find its target later.
        pushReference(code == 16   ? IntVariable
                      : code == 17 ? BoolVariable
                                   : StringVariable,
                      wrap(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24));
        return true;
    default:
        return false;
    }
}

bool ExpressionEvaluator::pushString(std::string text)
{
    // The limit covers all texts on the stack together. stringBytes_ never exceeds it, so the
    // subtraction cannot wrap.
    if (text.size() > MaxStringBytes - stringBytes_)
        return false;
    stringBytes_ += static_cast<std::uint32_t>(text.size());
    values_.push_back({String, 0});
    strings_.push_back(std::move(text));
    return true;
}

// Each out pointer may be null, and the variable number is -1 for anything but a reference.
// Because variables are read here, a later assignment shows through an earlier reference: with
// variable 4 pushed, then 4 = 5 evaluated, then 145, both operands read 5 and the sum is 10.
bool ExpressionEvaluator::pop(std::uint32_t* kind, std::int32_t* value, std::int32_t* variableNumber,
                              std::string* text)
{
    if (values_.empty())
        return false;
    const Entry entry = values_.back();
    values_.pop_back();
    std::int32_t v = 0;
    std::int32_t number = -1;
    // Texts go straight into *text: integer operands, the common case, then
    // cost no string construction or move.
    switch (entry.kind) {
    case Integer:
        v = entry.value;
        if (text)
            text->clear();
        break;
    case String:
        if (!strings_.empty()) {
            // The size must be taken off before the move below, after which the string's size is
            // unspecified.
            stringBytes_ -= static_cast<std::uint32_t>(strings_.back().size());
            if (text)
                *text = std::move(strings_.back());
            strings_.pop_back();
        } else if (text) {
            text->clear();
        }
        v = entry.value;
        break;
    case IntVariable:
        number = entry.value;
        v = variables_.getInt(number);
        if (text)
            text->clear();
        break;
    case BoolVariable:
        number = entry.value;
        v = variables_.getBool(number) ? 1 : 0;
        if (text)
            text->clear();
        break;
    case StringVariable:
        number = entry.value;
        if (text) {
            variables_.getString(*text, number);
        } else {
            // Still read: a failed slot lookup is reported either way.
            std::string ignored;
            variables_.getString(ignored, number);
        }
        break;
    default:
        return false;
    }
    if (kind)
        *kind = entry.kind;
    if (value)
        *value = v;
    if (variableNumber)
        *variableNumber = number;
    return true;
}

bool ExpressionEvaluator::popOperand(Operand& out)
{
    // Integer literals and integer variables, most operands, the short way.
    if (!values_.empty() && (values_.back().kind == Integer || values_.back().kind == IntVariable)) {
        const Entry entry = values_.back();
        values_.pop_back();
        if (entry.kind == Integer) {
            out.value = entry.value;
            out.number = -1;
        } else {
            out.value = variables_.getInt(entry.value);
            out.number = entry.value;
        }
        // Operands are members reused from one operator to the next, so a text from an earlier one
        // must not remain.
        out.text.clear();
        return true;
    }
    std::uint32_t kind;
    if (!pop(&kind, &out.value, &out.number, &out.text))
        return false;
    // Integer operators see a string as 0; string operators see anything
    // else as the empty string (pop leaves the text empty then).
    if (kind == String || kind == StringVariable)
        out.value = 0;
    return true;
}

// Replaces a reference on top by the value it has now, so that later assignments no longer affect
// it; a bool variable becomes the number 0 or 1. False for an empty stack or a text over the
// limit, and in the latter case the reference is already gone.
bool ExpressionEvaluator::resolveTop()
{
    if (values_.empty())
        return false;
    std::uint32_t kind = values_.back().kind;
    if (kind == Integer || kind == String)
        return true;
    std::int32_t value;
    std::string text;
    pop(nullptr, &value, nullptr, &text);
    if (kind == StringVariable)
        return pushString(std::move(text));
    pushInt(value);
    return true;
}

// Gives 0 for an empty stack and for a text, so a caller cannot tell these from a real 0.
int ExpressionEvaluator::popInt()
{
    std::uint32_t kind;
    std::int32_t value;
    if (!pop(&kind, &value, nullptr, nullptr))
        return 0;
    return kind == String || kind == StringVariable ? 0 : value;
}

void ExpressionEvaluator::popString(std::string& out)
{
    std::uint32_t kind;
    // The order of the tests matters: kind has no value when pop fails.
    if (!pop(&kind, nullptr, nullptr, &out) || (kind != String && kind != StringVariable))
        out.clear();
}

bool ExpressionEvaluator::unaryOperator(std::uint8_t code)
{
    Operand& x = right_;
    if (!popOperand(x))
        return false;
    auto ux = static_cast<std::uint32_t>(x.value);
    switch (code) {
    // With the variable at 5, code 128 stores 6 and leaves the old 5, while 130 stores 6 and
    // leaves 6. Either way a plain number is left, not a reference.
    case 128:
        variables_.setInt(x.number, wrap(ux + 1));
        pushInt(x.value);
        break;
    case 129:
        variables_.setInt(x.number, wrap(ux - 1));
        pushInt(x.value);
        break;
    case 130:
        variables_.setInt(x.number, wrap(ux + 1));
        pushInt(wrap(ux + 1));
        break;
    case 131:
        variables_.setInt(x.number, wrap(ux - 1));
        pushInt(wrap(ux - 1));
        break;
    // Indirect access: the computed value becomes a variable number, so 7 leaves a reference to
    // integer variable 7.
    case 132:
        pushReference(IntVariable, x.value);
        break;
    case 133:
        pushReference(BoolVariable, x.value);
        break;
    case 134:
        pushReference(StringVariable, x.value);
        break;
    // The way back from 132 to 134: leaves the number of the variable, or -1 when the operand is
    // none.
    case 135:
    case 136:
    case 137:
        pushInt(x.number);
        break;
    case 138:
        pushInt(x.value);
        break;
    case 139:
        pushInt(wrap(0u - ux));
        break;
    case 140:
        pushInt(x.value == 0 ? 1 : 0);
        break;
    default: // 141
        pushInt(wrap(~ux));
        break;
    }
    return true;
}

bool ExpressionEvaluator::binaryOperator(std::uint8_t code)
{
    if (code == 181) {
        // The sequence keeps the right operand exactly as it stands: a
        // reference stays a reference and is read only when popped.
        if (values_.size() < 2)
            return false;
        Entry right = values_.back();
        values_.pop_back();
        std::string rightText;
        if (right.kind == String) {
            // stringBytes_ stays as it is, because this text goes back on the stack below.
            rightText = std::move(strings_.back());
            strings_.pop_back();
        }
        Entry left = values_.back();
        values_.pop_back();
        // Dropped by hand and not through pop, which would read the variable behind a reference.
        // The right text is already off, so the top of strings_ belongs to the left operand.
        if (left.kind == String) {
            stringBytes_ -= static_cast<std::uint32_t>(strings_.back().size());
            strings_.pop_back();
        }
        values_.push_back(right);
        if (right.kind == String)
            strings_.push_back(std::move(rightText));
        return true;
    }

    Operand& r = right_;
    Operand& l = left_;
    // The right operand was pushed last and comes off first: 10, 3 and 147 give 7, not -7.
    if (!popOperand(r) || !popOperand(l) || code > 181)
        return false;

    std::int32_t result;
    if (integerResult(code, l.value, r.value, &result)) {
        // From 167 up the result is stored and a reference to the target is left, so it can serve
        // as the target of a further assignment.
        if (code < 167) {
            pushInt(result);
        } else {
            variables_.setInt(l.number, result);
            pushReference(IntVariable, l.number);
        }
        return true;
    }
    if (stringComparison(code, l.text, r.text, &result)) {
        pushInt(result);
        return true;
    }
    switch (code) {
    case 146:
        // Tested before the joined text is built; pushString then counts it together with the
        // texts still on the stack.
        if (l.text.size() + r.text.size() > MaxStringBytes)
            return false;
        return pushString(std::move(l.text) + r.text);
    case 167:
        variables_.setInt(l.number, r.value);
        pushReference(IntVariable, l.number);
        return true;
    case 168:
        variables_.setBool(l.number, r.value != 0);
        pushReference(BoolVariable, l.number);
        return true;
    // A number on the right has no text, so assigning 5 this way stores the empty string.
    case 169:
        variables_.setString(l.number, r.text);
        pushReference(StringVariable, l.number);
        return true;
    default: // 174
        // The joined text goes to a variable and not through pushString, so the limit has to be
        // applied here.
        if (l.text.size() + r.text.size() > MaxStringBytes)
            return false;
        variables_.setString(l.number, l.text + r.text);
        pushReference(StringVariable, l.number);
        return true;
    }
}

} // namespace qor
