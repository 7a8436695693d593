/*
 * Passes arguments from a calling script to the code it calls by way of a stack of frames. Command
 * 28 pushes a frame holding the code offsets of the argument expressions, 29 adds the rules for
 * receiving them to the newest frame, 30 matches arguments to rules and stores the values, and 31
 * pops the frame. Commands 29 to 31 need a frame and end in a script error without one.
 * Expressions are evaluated at 30, so they see the variables as they are then. Saving keeps
 * half-taken frames with their cursor, and loading replaces the stack after the whole record has
 * been read.
 */
#include "engine/script/CmdParamCmdExecutor.h"

#include "baselib/platform/FourCC.h"
#include "baselib/platform/MessageBox.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"

#include <algorithm>

namespace qor {

namespace {

constexpr std::uint32_t RecordTag = zolib2::fourcc("CPCE");

// Room for at most MaxReserved entries; a negative capacity reserves none.
std::size_t reservation(int value)
{
    // Clamped while still signed: -1 cast to size_t first would be the largest value there is, and
    // reserve would throw.
    return static_cast<std::size_t>(std::clamp(value, 0, CmdParamCmdExecutor::MaxReserved));
}

} // namespace

// With the flag true, the reader has already passed the parameter list when the handler starts.
// The handlers of 28 and 29 read their lists themselves and must do so up to the end id.
const CmdParamCmdExecutor::Command CmdParamCmdExecutor::commandTable[] = {
    {28, false, &CmdParamCmdExecutor::pushFrameCommand},
    {29, false, &CmdParamCmdExecutor::prepareCommand},
    {30, true, &CmdParamCmdExecutor::takeCommand},
    {31, true, &CmdParamCmdExecutor::dropFrameCommand},
    {0, false, nullptr},
};

CmdParamCmdExecutor::CmdParamCmdExecutor(XekReader* scenario, VariableManager* variables)
    : scenario_(scenario), variables_(variables)
{
}

// finishCommand clears reader_, so a caller must be done with the reader before this call and
// return right after it.
void CmdParamCmdExecutor::fail(const char* text)
{
    zolib2::platform::showMessageBox(text, "エラー報告", zolib2::platform::MB_OK);
    finishCommand(false);
}

void CmdParamCmdExecutor::pushFrameCommand()
{
    Frame frame;
    // Taken while the caller's frame is still current; it is the frame the argument expressions
    // are evaluated in later.
    reader_->captureFrame(&frame.callerFrame);
    std::int32_t index = 0;
    bool hasIndex = false;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            frame.arguments.reserve(reservation(reader_->readInt()));
            break;
        case 1:
            // The index stays in force until the next id 1: two values after a single index record
            // two arguments with that index.
            index = reader_->readInt();
            hasIndex = true;
            break;
        case 2:
            // Recorded now, evaluated when the callee takes it.
            if (hasIndex)
                frame.arguments.push_back({index, reader_->getPosition()});
            // The offset was taken before this skip, so it points at the first byte of the
            // expression. A value that came before its index is passed over here too, which keeps
            // the reader at the next id.
            reader_->skipParamValueUnevaluated();
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    frames_.push_back(std::move(frame));
    finishCommand(true);
}

void CmdParamCmdExecutor::prepareCommand()
{
    if (frames_.empty()) {
        // The list has not been read yet at this point, and after fail the reader is no longer at
        // hand.
        reader_->skipParams();
        fail("コマンドパラメータスタックが空なのに取り出し準備をしようとしました。");
        return;
    }
    Frame& frame = frames_.back();
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0) {
            frame.preparations.reserve(reservation(reader_->readInt()));
            continue;
        }
        if (id == 1) {
            Preparation preparation;
            preparation.index = reader_->readInt();
            frame.preparations.push_back(preparation);
            continue;
        }
        // Ids 2 to 7 fill in the last preparation; scenarios give the index
        // first, and without one they are passed over.
        if (id < 2 || id > 7 || frame.preparations.empty()) {
            reader_->skipParamValue();
            continue;
        }
        // Fetched anew for each id, because a push_back for id 1 may move the entries in memory.
        Preparation& last = frame.preparations.back();
        switch (id) {
        case 2:
            last.condition = reader_->getPosition();
            reader_->skipParamValueUnevaluated();
            break;
        case 3:
            last.counts = true;
            last.counter = reader_->readInt();
            break;
        case 4:
        case 5:
        case 6:
            // Ids 4, 5 and 6 become kinds 1, 2 and 3: Integer, Boolean and String. A preparation
            // has one target, so a later one of these ids replaces an earlier one.
            last.kind = id - 3;
            last.target = reader_->readInt();
            break;
        case 7: {
            // An offset outside the code could not be jumped to, nor loaded
            // back from a save: it counts as none.
            auto offset = static_cast<std::uint32_t>(reader_->readInt());
            last.continueOffset = validOffset(offset, true) ? offset : NoOffset;
            break;
        }
        }
    }
    // Runs over the whole frame, so a second command 29 on the same frame also sets the counters
    // of the earlier preparations back to 0.
    for (const Preparation& preparation : frame.preparations)
        if (preparation.counts)
            variables_->setInt(preparation.counter, 0);
    finishCommand(true);
}

// Works through the arguments from the cursor on until they run out or a matched preparation has a
// continue offset. Values are read in the caller's frame but stored after the read has made the
// newest frame current again, so the targets are the callee's variables.
void CmdParamCmdExecutor::takeCommand()
{
    if (frames_.empty()) {
        fail("コマンドパラメータスタックが空なのにパラメータを取り出そうとしました。");
        return;
    }
    Frame& frame = frames_.back();
    const std::uint64_t* caller = &frame.callerFrame;
    while (frame.cursor < frame.arguments.size()) {
        // The cursor moves on before the argument is handled, so an argument that is passed over
        // or ends in a jump is not taken twice.
        const Argument argument = frame.arguments[frame.cursor++];
        // With several preparations for one index, the first one added wins.
        auto found = std::find_if(frame.preparations.begin(), frame.preparations.end(),
                                  [&](const Preparation& p) { return p.index == argument.index; });
        if (found == frame.preparations.end()) {
            // An argument nobody prepared for is still evaluated, so assignments inside it take
            // effect. One whose condition is false is dropped without that.
            reader_->skipParamValueAt(caller, argument.offset, nullptr);
            continue;
        }
        const Preparation& preparation = *found;
        // The condition is the callee's: it sees the callee's frame.
        if (preparation.condition != NoOffset && !reader_->readBoolAt(preparation.condition, nullptr))
            continue;
        // Counts arguments that passed their condition, even where the kind is None and no value
        // is stored.
        if (preparation.counts) {
            // Wraps as the evaluator's increments do.
            auto count = static_cast<std::uint32_t>(variables_->getInt(preparation.counter));
            variables_->setInt(preparation.counter, static_cast<std::int32_t>(count + 1));
        }
        switch (preparation.kind) {
        case Preparation::Integer:
            variables_->setInt(preparation.target, reader_->readIntAt(caller, argument.offset, nullptr));
            break;
        case Preparation::Boolean:
            variables_->setBool(preparation.target, reader_->readBoolAt(caller, argument.offset, nullptr));
            break;
        case Preparation::String: {
            std::string text;
            reader_->readStringAt(text, caller, argument.offset, nullptr);
            variables_->setString(preparation.target, text);
            break;
        }
        default:
            reader_->skipParamValueAt(caller, argument.offset, nullptr);
            break;
        }
        if (preparation.continueOffset != NoOffset) {
            // Leaves the loop with the rest untaken. With three arguments and a jump on the first,
            // the cursor is 1, and another command 30 in the code jumped to resumes at the second.
            // Without a jump the script goes on after this command's parameters.
            reader_->jump(preparation.continueOffset);
            break;
        }
    }
    finishCommand(true);
}

void CmdParamCmdExecutor::dropFrameCommand()
{
    if (frames_.empty()) {
        fail("コマンドパラメータスタックが空なのにスタックフレームを一段破棄しようとしました。");
        return;
    }
    // Arguments not yet taken go with the frame, unevaluated.
    frames_.pop_back();
    finishCommand(true);
}

bool CmdParamCmdExecutor::reset()
{
    frames_.clear();
    return true;
}

// The field order here must match readFrame exactly, as the record carries no field names or
// sizes; a change to it needs a new RecordVersion.
void CmdParamCmdExecutor::save(zolib2::OutputStream& out)
{
    using zolib2::writeInt32;
    writeInt32(out, RecordTag);
    writeInt32(out, RecordVersion);
    writeInt32(out, static_cast<std::uint32_t>(frames_.size()));
    for (const Frame& frame : frames_) {
        // The low half goes first: serial 0x200000005 is written as 5 and then 2, and readFrame
        // joins them as 2 << 32 | 5.
        writeInt32(out, static_cast<std::uint32_t>(frame.callerFrame));
        writeInt32(out, static_cast<std::uint32_t>(frame.callerFrame >> 32));
        writeInt32(out, static_cast<std::uint32_t>(frame.arguments.size()));
        for (const Argument& argument : frame.arguments) {
            writeInt32(out, static_cast<std::uint32_t>(argument.index));
            writeCodePosition(out, argument.offset, scenario_);
        }
        writeInt32(out, static_cast<std::uint32_t>(frame.preparations.size()));
        for (const Preparation& p : frame.preparations) {
            writeInt32(out, static_cast<std::uint32_t>(p.index));
            writeCodePosition(out, p.condition, scenario_);
            out.writeByte(p.counts ? 1 : 0);
            writeInt32(out, static_cast<std::uint32_t>(p.counter));
            writeInt32(out, static_cast<std::uint32_t>(p.kind));
            writeInt32(out, static_cast<std::uint32_t>(p.target));
            writeCodePosition(out, p.continueOffset, scenario_);
        }
        writeInt32(out, frame.cursor);
    }
}

// With a code size of 100, offset 100 passes and 101 fails. Without a code image nothing but an
// allowed NoOffset passes.
bool CmdParamCmdExecutor::validOffset(std::uint32_t offset, bool noneAllowed) const
{
    if (noneAllowed && offset == NoOffset)
        return true;
    const CodeImage* code = scenario_ ? scenario_->getCodeImage() : nullptr;
    // The end itself is a position the reader accepts.
    return code && offset <= code->size;
}

// On false the frame may be half filled, and the caller must discard it.
bool CmdParamCmdExecutor::readFrame(zolib2::InputStream& in, Frame& frame) const
{
    using zolib2::readInt32;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t count = 0;
    if (!readInt32(in, &low) || !readInt32(in, &high) || !readInt32(in, &count))
        return false;
    frame.callerFrame = static_cast<std::uint64_t>(high) << 32 | low;
    // Entries are read one by one, so a count the record cannot back fails at
    // its end instead of reserving room for it first.
    for (std::uint32_t i = 0; i < count; ++i) {
        Argument& argument = frame.arguments.emplace_back();
        // An argument must have a real offset, since takeCommand evaluates it without testing for
        // NoOffset.
        if (!readInt32(in, &argument.index) || !readCodePosition(in, &argument.offset, scenario_) ||
            !validOffset(argument.offset, false))
            return false;
    }
    if (!readInt32(in, &count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        Preparation& p = frame.preparations.emplace_back();
        std::int32_t counter = -1;
        if (!readInt32(in, &p.index) || !readCodePosition(in, &p.condition, scenario_) ||
            !validOffset(p.condition, true))
            return false;
        // A negative result is the end of the stream; otherwise 0 means no counter and other
        // values mean one.
        int counts = in.readByte();
        if (counts < 0 || !readInt32(in, &counter) || !readInt32(in, &p.kind) || !readInt32(in, &p.target) ||
            !readCodePosition(in, &p.continueOffset, scenario_) || !validOffset(p.continueOffset, true))
            return false;
        if (p.kind < Preparation::None || p.kind > Preparation::String)
            return false;
        p.counts = counts != 0;
        p.counter = p.counts ? counter : -1;
    }
    // A cursor equal to the argument count is valid and means that all of them were taken.
    if (!readInt32(in, &frame.cursor) || frame.cursor > frame.arguments.size())
        return false;
    return true;
}

bool CmdParamCmdExecutor::load(zolib2::InputStream& in)
{
    std::uint32_t tag = 0;
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    if (!zolib2::readInt32(in, &tag) || tag != RecordTag || !zolib2::readInt32(in, &version) ||
        version != RecordVersion || !zolib2::readInt32(in, &count))
        return false;
    // Built aside, so a broken record leaves the reset state in place.
    std::vector<Frame> frames;
    for (std::uint32_t i = 0; i < count; ++i) {
        Frame frame;
        if (!readFrame(in, frame))
            return false;
        frames.push_back(std::move(frame));
    }
    frames_ = std::move(frames);
    return true;
}

} // namespace qor
