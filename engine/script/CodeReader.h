// The decoder's cursor over the code image: code units, command numbers and
// command parameters (a list of u8 id + expression pairs ended by id 0xFF),
// the return stack of script subroutine calls, and the code position saved in
// the game context as record "CoRd". No read passes the end of the image.
#pragma once

#include "engine/script/ExpressionEvaluator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zolib2 {
class InputStream;
class OutputStream;
} // namespace zolib2

namespace qor {

struct CodeImage;
class VariableManager;
class XekReader;

class CodeReader {
public:
    static constexpr std::size_t MaxReturnDepth = 64;
    // What readChar and peekChar give at the end of the image: the end code,
    // so a script that runs off its code stops.
    static constexpr std::uint16_t EndCode = 0x1A;
    static constexpr std::int8_t EndOfParams = -1;

    // `code` may be null (a scenario without code): every read is then at
    // the end.
    CodeReader(const CodeImage* code, VariableManager& variables, const XekReader& reader);
    virtual ~CodeReader() = default;
    CodeReader(const CodeReader&) = delete;
    CodeReader& operator=(const CodeReader&) = delete;

    // The decoder forwards its context-holder operations here.
    virtual bool reset();
    virtual void save(zolib2::OutputStream& out);
    // Offsets outside the image fail the load; a failing record may have set
    // the position already.
    virtual bool load(zolib2::InputStream& in);

    std::uint32_t getPosition() const { return position_; }
    std::uint32_t getCodeSize() const;
    bool atEnd() const { return position_ >= getCodeSize(); }

    // False (and no move) for an offset past the end of the image; the end
    // itself is a valid position.
    bool jump(std::uint32_t offset);
    // One Shift-JIS character: a lead byte 0x81-0x9F or 0xE0-0xFC takes the
    // next byte as well (not when the image ends after it).
    std::uint16_t readChar();
    std::uint16_t peekChar() const;
    // Little-endian; 0 (never a registered command) when fewer than two bytes
    // remain, and the position moves to the end.
    std::uint16_t readCommandNumber();

    // 0xFF (-1) ends the list; at the end of the image the list ends too.
    std::int8_t readParamId();
    // A failed evaluation gives 0, false or the empty string; the position
    // moves past the bytes the evaluation consumed.
    int readInt();
    bool readBool();
    void readString(std::string& out);
    // Evaluated (assignments take effect), result dropped.
    void skipParamValue();
    void skipParamValueUnevaluated();
    // The rest of the list and its final 0xFF, nothing evaluated.
    void skipParams();

    // Reads of a stored offset (deferred parameters); the position does not
    // move. `length`, when given, receives the expression's size in bytes.
    // evaluateAt leaves the value on the evaluator's stack.
    bool evaluateAt(std::uint32_t offset, std::uint32_t* length = nullptr);
    int readIntAt(std::uint32_t offset, std::uint32_t* length = nullptr);
    bool readBoolAt(std::uint32_t offset, std::uint32_t* length = nullptr);
    void readStringAt(std::string& out, std::uint32_t offset, std::uint32_t* length = nullptr);

    // The same in the automatic-variable frame `serial` (null: the current
    // one; no frame when it no longer exists). The newest frame is current
    // again afterwards, in every case.
    void captureFrame(std::uint64_t* serial) const;
    bool evaluateAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length);
    // Evaluated for its effects only: the value is never read, so a
    // reference it ends in is never looked up.
    bool skipParamValueAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length);
    int readIntAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length);
    bool readBoolAt(const std::uint64_t* serial, std::uint32_t offset, std::uint32_t* length);
    void readStringAt(std::string& out, const std::uint64_t* serial, std::uint32_t offset,
                      std::uint32_t* length);

    // Pushes the position and jumps; false (nothing changes) for a target
    // past the end.
    bool call(std::uint32_t target);
    // The oldest address is dropped when the stack is full; false (nothing
    // pushed) for an offset past the end.
    bool pushReturnAddress(std::uint32_t offset);
    // False when the stack is empty.
    bool returnFromCall();
    void dropReturnAddress();
    const std::vector<std::uint32_t>& getReturnStack() const { return returnStack_; }

    ExpressionEvaluator& getEvaluator() { return evaluator_; }
    VariableManager& getVariables() { return variables_; }

private:
    const std::uint8_t* data() const;
    std::uint16_t charAt(std::uint32_t offset, std::uint32_t* width) const;
    // Evaluates at `offset`; the consumed length goes to *length.
    bool evaluateExpression(std::uint32_t offset, std::uint32_t* length);
    void advance(std::uint32_t count);

    const CodeImage* code_;
    VariableManager& variables_;
    const XekReader& reader_;
    ExpressionEvaluator evaluator_;
    std::uint32_t position_ = 0;
    std::vector<std::uint32_t> returnStack_;
};

} // namespace qor
