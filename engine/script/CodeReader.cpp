/*
 * Reads the code image as characters, command numbers and parameters, and keeps the return stack
 * of script calls. The position never exceeds the code size: moves are either checked or clamped,
 * and the unsigned subtractions of the position from the size rely on this. Parameter values come
 * from one shared evaluator, which is given the bytes from an offset to the end of the image and
 * reports how many it used. Sequential reads then advance by that length, while the reads at a
 * stored offset leave the position alone and can switch the variable frame for their duration.
 */
#include "engine/script/CodeReader.h"

#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"

namespace qor {

namespace {

constexpr std::uint32_t Tag = zolib2::fourcc("CoRd");

// In Shift-JIS the bytes between the two ranges, 0xA0 to 0xDF, do not start a pair.
bool isLeadByte(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

// The evaluator shares the variable manager that FrameScope switches, which is how a chosen frame
// reaches an expression.
CodeReader::CodeReader(const CodeImage* code, VariableManager& variables, const XekReader& reader)
    : code_(code), variables_(variables), reader_(reader), evaluator_(variables)
{
}

// An image without data counts as empty, so the bounds tests elsewhere also keep the null pointer
// from being read.
std::uint32_t CodeReader::getCodeSize() const
{
    return code_ && code_->data ? code_->size : 0;
}

const std::uint8_t* CodeReader::data() const
{
    return code_ ? code_->data.get() : nullptr;
}

void CodeReader::advance(std::uint32_t count)
{
    std::uint32_t size = getCodeSize();
    // Compared by subtraction because the sum could wrap: at position 90 of 100, a count of
    // 0xFFFFFFFF would add up to 89 and move backwards.
    position_ = count > size - position_ ? size : position_ + count;
}

bool CodeReader::jump(std::uint32_t offset)
{
    if (offset > getCodeSize())
        return false;
    position_ = offset;
    return true;
}

std::uint16_t CodeReader::charAt(std::uint32_t offset, std::uint32_t* width) const
{
    std::uint32_t size = getCodeSize();
    if (offset >= size) {
        *width = 0;
        return EndCode;
    }
    std::uint8_t b = data()[offset];
    if (isLeadByte(b) && size - offset >= 2) {
        *width = 2;
        // The lead byte goes into the high half: 0x82 0xA0 gives 0x82A0. Command numbers use the
        // opposite byte order.
        return static_cast<std::uint16_t>(b << 8 | data()[offset + 1]);
    }
    *width = 1;
    return b;
}

std::uint16_t CodeReader::readChar()
{
    std::uint32_t width;
    std::uint16_t unit = charAt(position_, &width);
    position_ += width;
    return unit;
}

std::uint16_t CodeReader::peekChar() const
{
    std::uint32_t width;
    return charAt(position_, &width);
}

std::uint16_t CodeReader::readCommandNumber()
{
    std::uint32_t size = getCodeSize();
    if (size - position_ < 2) {
        position_ = size;
        return 0;
    }
    const std::uint8_t* p = data() + position_;
    position_ += 2;
    // The bytes 0x1E 0x00 give 30.
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::int8_t CodeReader::readParamId()
{
    if (atEnd())
        return EndOfParams;
    // The signed cast turns 0xFF into -1, the value of EndOfParams; other bytes from 0x80 up also
    // become negative ids.
    return static_cast<std::int8_t>(data()[position_++]);
}

// Leaves the result on the evaluator for the caller to pop. The length is set on failure too, so
// that the caller can move past the bytes used.
bool CodeReader::evaluateExpression(std::uint32_t offset, std::uint32_t* length)
{
    std::uint32_t size = getCodeSize();
    if (offset < size)
        evaluator_.setExpression(data() + offset, size - offset);
    else
        evaluator_.setExpression(nullptr, 0);
    bool ok = evaluator_.evaluate();
    *length = evaluator_.getConsumed();
    return ok;
}

int CodeReader::readInt()
{
    std::uint32_t length;
    bool ok = evaluateExpression(position_, &length);
    advance(length);
    return ok ? evaluator_.popInt() : 0;
}

bool CodeReader::readBool()
{
    return readInt() != 0;
}

void CodeReader::readString(std::string& out)
{
    std::uint32_t length;
    bool ok = evaluateExpression(position_, &length);
    advance(length);
    if (ok)
        evaluator_.popString(out);
    else
        out.clear();
}

void CodeReader::skipParamValue()
{
    std::uint32_t length;
    evaluateExpression(position_, &length);
    advance(length);
}

void CodeReader::skipParamValueUnevaluated()
{
    std::uint32_t size = getCodeSize();
    // At the end there is no expression to hand over, and the position is already as far as it may
    // go.
    if (position_ >= size)
        return;
    evaluator_.setExpression(data() + position_, size - position_);
    evaluator_.skip();
    advance(evaluator_.getConsumed());
}

void CodeReader::skipParams()
{
    // Each turn consumes at least the id, and the end of the image ends the list.
    while (readParamId() != EndOfParams)
        skipParamValueUnevaluated();
}

bool CodeReader::evaluateAt(std::uint32_t offset, std::uint32_t* length)
{
    std::uint32_t consumed;
    bool ok = evaluateExpression(offset, &consumed);
    if (length)
        *length = consumed;
    return ok;
}

int CodeReader::readIntAt(std::uint32_t offset, std::uint32_t* length)
{
    return evaluateAt(offset, length) ? evaluator_.popInt() : 0;
}

bool CodeReader::readBoolAt(std::uint32_t offset, std::uint32_t* length)
{
    return readIntAt(offset, length) != 0;
}

void CodeReader::readStringAt(std::string& out, std::uint32_t offset, std::uint32_t* length)
{
    if (evaluateAt(offset, length))
        evaluator_.popString(out);
    else
        out.clear();
}

// The serial is a plain number, so it can be stored and saved, and handed back later to the
// overloads that take one.
void CodeReader::captureFrame(std::uint64_t* serial) const
{
    *serial = variables_.getCurrentFrameSerial();
}

namespace {

// Makes the frame `serial` current for one read and the newest frame current
// again afterwards, whatever happens.
class FrameScope {
public:
    // A null serial selects nothing on entry, yet the destructor still makes the newest frame
    // current. Scopes therefore do not nest: when an inner one ends, the outer one's frame is no
    // longer selected.
    FrameScope(VariableManager& variables, const std::uint64_t* serial) : variables_(variables)
    {
        if (serial)
            variables_.selectFrame(*serial);
    }
    ~FrameScope() { variables_.selectNewestFrame(); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    VariableManager& variables_;
};

} // namespace

bool CodeReader::evaluateAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length)
{
    FrameScope scope(variables_, serial);
    // A reference left on the stack would be read in the wrong frame.
    bool ok = evaluateAt(offset, length);
    // Must happen before the scope ends, because the caller reads the value after the newest frame
    // is current again.
    if (ok && evaluator_.getStackSize() > 0)
        ok = evaluator_.resolveTop();
    return ok;
}

bool CodeReader::skipParamValueAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length)
{
    FrameScope scope(variables_, serial);
    return evaluateAt(offset, length);
}

int CodeReader::readIntAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length)
{
    FrameScope scope(variables_, serial);
    // The value is popped inside the scope, so a reference is looked up in the chosen frame and
    // needs no separate resolving.
    return readIntAt(offset, length);
}

bool CodeReader::readBoolAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length)
{
    FrameScope scope(variables_, serial);
    return readBoolAt(offset, length);
}

void CodeReader::readStringAt(std::string& out, const std::uint64_t* serial, std::uint32_t offset,
                              std::uint32_t* length)
{
    FrameScope scope(variables_, serial);
    readStringAt(out, offset, length);
}

// The return address is the current position, so the calling command's parameters must have been
// read to their end first; otherwise the return would land inside them.
bool CodeReader::call(std::uint32_t target)
{
    if (target > getCodeSize())
        return false;
    pushReturnAddress(position_);
    position_ = target;
    return true;
}

bool CodeReader::pushReturnAddress(std::uint32_t offset)
{
    if (offset > getCodeSize())
        return false;
    // With 64 addresses held, a 65th call loses the first one: 64 returns then succeed and the
    // next gives false.
    if (returnStack_.size() >= MaxReturnDepth)
        returnStack_.erase(returnStack_.begin());
    returnStack_.push_back(offset);
    return true;
}

bool CodeReader::returnFromCall()
{
    if (returnStack_.empty())
        return false;
    // Needs no range test, since addresses enter the stack through pushReturnAddress, which checks
    // them.
    position_ = returnStack_.back();
    returnStack_.pop_back();
    return true;
}

// Forgets the latest call without moving the position; an empty stack stays as it is.
void CodeReader::dropReturnAddress()
{
    if (!returnStack_.empty())
        returnStack_.pop_back();
}

bool CodeReader::reset()
{
    position_ = 0;
    returnStack_.clear();
    return true;
}

void CodeReader::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, Tag);
    writeCodePosition(out, position_, &reader_);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(returnStack_.size()));
    // Written oldest first, so pushing them in the same order on load rebuilds the stack.
    for (std::uint32_t address : returnStack_)
        writeCodePosition(out, address, &reader_);
}

bool CodeReader::load(zolib2::InputStream& in)
{
    std::uint32_t tag, position;
    if (!zolib2::readInt32(in, &tag) || tag != Tag)
        return false;
    if (!readCodePosition(in, &position, &reader_) || !jump(position))
        return false;
    returnStack_.clear();
    std::int32_t depth;
    // The limit also ensures that pushReturnAddress drops no address while the stack is being
    // rebuilt.
    if (!zolib2::readInt32(in, &depth) || depth < 0 || depth > static_cast<std::int32_t>(MaxReturnDepth))
        return false;
    for (std::int32_t i = 0; i < depth; ++i) {
        std::uint32_t address;
        // A failure here leaves the addresses read so far on the stack and the new position in
        // place.
        if (!readCodePosition(in, &address, &reader_) || !pushReturnAddress(address))
            return false;
    }
    return true;
}

} // namespace qor
