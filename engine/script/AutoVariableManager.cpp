/*
 * Keeps the stack of local-variable frames and turns it into a saved record and back. Reads and
 * writes of variables go through lookup(), which works on the current frame, not necessarily the
 * newest. Pushing and popping make the newest frame current, while selectFrame() can point
 * anywhere in the stack. The frames sit in a std::list, so current_ stays valid while other frames
 * come and go. Saving writes function and local names, and loading finds them again through the
 * reader, building its frames aside until the whole record has been read.
 */
#include "engine/script/AutoVariableManager.h"

#include "baselib/platform/FourCC.h"
#include "baselib/platform/MessageBox.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/XekReader.h"

#include <algorithm>

namespace qor {

namespace {

// First value of the record, followed by the version; load() refuses a record in which either
// differs.
constexpr std::uint32_t Tag = zolib2::fourcc("VarA");
constexpr std::uint32_t Version = 1;
// The fewest bytes a stored frame takes: serial, function name length, slot
// count; and a stored slot: name length, type, value or string length.
constexpr std::size_t MinFrameBytes = 8 + 4 + 4;
// Must not exceed what save() really writes: an unnamed integer slot takes exactly 4 + 1 + 4 = 9
// bytes, so a larger figure would refuse good records.
constexpr std::size_t MinSlotBytes = 4 + 1 + 4;

const char* const ErrorTitle = "エラー報告";
const char* const NoFrameForAccess =
    "自動変数スタックフレームが一つも存在しないのに、自動変数にアクセスしようとしました。\n"
    "スクリプトを確認してください。\nセーブデータの互換性が失われた可能性もあります。";
const char* const SlotOutOfRange = "範囲外の自動変数を参照しました。スクリプトを確認してください。\n"
                                   "セーブデータの互換性が失われた可能性もあります。";
const char* const NoFrameForPop =
    "自動変数スタックフレームが一つも存在しないのに、スタックフレームを破棄しようとしました。\n"
    "スクリプトを確認してください。\nセーブデータの互換性が失われた可能性もあります。";
const char* const FrameMismatch =
    "スタックフレームの整合性が失われています。\n"
    "スクリプトを確認してください。\nセーブデータの互換性が失われた可能性もあります。";

void report(const char* text)
{
    zolib2::platform::showMessageBox(text, ErrorTitle, zolib2::platform::MB_OK);
}

// Low half first, as writeSerial() stores it: 0x100000002 is held as 2, then 1. The output is set
// only when both halves were read.
bool readSerial(zolib2::InputStream& in, std::uint64_t* serial)
{
    std::uint32_t low, high;
    if (!zolib2::readInt32(in, &low) || !zolib2::readInt32(in, &high))
        return false;
    *serial = std::uint64_t(high) << 32 | low;
    return true;
}

void writeSerial(zolib2::OutputStream& out, std::uint64_t serial)
{
    zolib2::writeInt32(out, static_cast<std::uint32_t>(serial));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(serial >> 32));
}

} // namespace

AutoVariableManager::AutoVariableManager(const XekReader& reader) : reader_(reader) {}

// Returns the slot in the current frame or null. An empty stack and a slot out of range are
// reported, but frames with none selected give null silently. The number is unsigned, so one upper
// check is enough: a frame of 3 slots takes 0 to 2.
AutoVariableManager::Slot* AutoVariableManager::lookup(std::uint32_t slot)
{
    if (frames_.empty()) {
        report(NoFrameForAccess);
        return nullptr;
    }
    if (!current_)
        return nullptr;
    if (slot >= current_->slots.size()) {
        report(SlotOutOfRange);
        return nullptr;
    }
    return &current_->slots[slot];
}

// No conversion takes place: a slot that holds a string, or was never set, reads as 0 without a
// message.
int AutoVariableManager::getInt(std::uint32_t slot)
{
    const Slot* s = lookup(slot);
    return s && s->tag == Slot::Integer ? s->value : 0;
}

bool AutoVariableManager::getBool(std::uint32_t slot)
{
    const Slot* s = lookup(slot);
    return s && s->tag == Slot::Integer && s->value != 0;
}

// The output is cleared on failure, so the caller does not go on with an older text.
void AutoVariableManager::getString(std::string& out, std::uint32_t slot)
{
    const Slot* s = lookup(slot);
    if (s && s->tag == Slot::String)
        out = s->text;
    else
        out.clear();
}

// The slot takes the type of the last write, whatever it held before.
void AutoVariableManager::setInt(std::uint32_t slot, int value)
{
    if (Slot* s = lookup(slot)) {
        s->tag = Slot::Integer;
        s->value = value;
        // Swapping with a temporary gives the text's memory back, which clear() need not do.
        std::string().swap(s->text);
    }
}

// Booleans are stored as integers, so getInt() reads them back as 1 or 0.
void AutoVariableManager::setBool(std::uint32_t slot, bool value)
{
    setInt(slot, value ? 1 : 0);
}

void AutoVariableManager::setString(std::uint32_t slot, const std::string& value)
{
    if (Slot* s = lookup(slot)) {
        s->tag = Slot::String;
        // Clears the old number so that a string slot carries no leftover value.
        s->value = 0;
        s->text = value;
    }
}

AutoVariableManager::Frame AutoVariableManager::makeFrame(std::uint64_t serial, int function, int localCount)
{
    // A count of -3 gives no slots and 5000 gives 4096. New slots are Empty and so read as 0,
    // false or an empty string.
    int count = std::clamp(localCount, 0, MaxLocalCount);
    return {serial, function, std::vector<Slot>(static_cast<std::size_t>(count))};
}

void AutoVariableManager::push(std::uint64_t serial, int function, int localCount)
{
    frames_.push_back(makeFrame(serial, function, localCount));
    // The address is taken after the insertion, from the list's own element; later pushes do not
    // move it.
    current_ = &frames_.back();
}

void AutoVariableManager::pushFrame(int function, int localCount)
{
    // 0 means "no frame"; a loaded record may still hold it as next serial.
    if (nextSerial_ == 0)
        nextSerial_ = 1;
    // The serial is taken before the counter moves on. After the largest 64-bit value the counter
    // wraps to 0 and is set to 1, which keeps 0 free.
    std::uint64_t serial = nextSerial_++;
    if (nextSerial_ == 0)
        nextSerial_ = 1;
    push(serial, function, localCount);
}

void AutoVariableManager::popFrame(int function)
{
    if (frames_.empty()) {
        report(NoFrameForPop);
        return;
    }
    // The caller names the function it is leaving; if the newest frame belongs to another, the
    // stack stays as it is.
    if (frames_.back().function != function) {
        report(FrameMismatch);
        return;
    }
    frames_.pop_back();
    // Needed even when an older frame was selected: current_ may point at the frame just
    // destroyed. The newest remaining frame becomes current.
    current_ = frames_.empty() ? nullptr : &frames_.back();
}

std::uint64_t AutoVariableManager::getCurrentFrameSerial() const
{
    return current_ ? current_->serial : 0;
}

// The search runs to the end, so if two frames share a serial the newer one wins.
void AutoVariableManager::selectFrame(std::uint64_t serial)
{
    current_ = nullptr;
    for (Frame& frame : frames_)
        if (frame.serial == serial)
            current_ = &frame;
}

void AutoVariableManager::selectNewestFrame()
{
    current_ = frames_.empty() ? nullptr : &frames_.back();
}

bool AutoVariableManager::reset()
{
    // Numbering starts over, so serials kept from before the reset may later name other frames.
    nextSerial_ = 1;
    frames_.clear();
    current_ = nullptr;
    return true;
}

// Which frame is current is not stored; load() selects the newest.
void AutoVariableManager::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, Tag);
    zolib2::writeInt32(out, Version);
    writeSerial(out, nextSerial_);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(frames_.size()));
    for (const Frame& frame : frames_) {
        writeSerial(out, frame.serial);
        // A negative function number, or one the reader does not know, leaves no declaration, and
        // the frame is written with an empty function name.
        const XekReader::FunctionDecl* function =
            frame.function >= 0 ? reader_.getFunctionDecl(static_cast<std::uint32_t>(frame.function))
                                : nullptr;
        zolib2::writeString(out, function ? function->name : std::string());
        zolib2::writeInt32(out, static_cast<std::uint32_t>(frame.slots.size()));
        for (std::size_t i = 0; i < frame.slots.size(); ++i) {
            const Slot& slot = frame.slots[i];
            const XekReader::LocalDecl* local =
                function && i < function->locals.size() ? &function->locals[i] : nullptr;
            // The declared type decides the format, not what the slot holds. A local declared as a
            // string but holding 7 is saved as an empty string, and an integer local holding text
            // as 0.
            if (local && local->type == 1) {
                zolib2::writeString(out, local->name);
                out.writeByte(1);
                zolib2::writeString(out, slot.tag == Slot::String ? slot.text : std::string());
            } else {
                zolib2::writeString(out, local ? local->name : std::string());
                out.writeByte(0);
                zolib2::writeInt32(
                    out, local && slot.tag == Slot::Integer ? static_cast<std::uint32_t>(slot.value) : 0);
            }
        }
    }
}

bool AutoVariableManager::load(zolib2::InputStream& in)
{
    std::uint32_t tag, version, frameCount;
    std::uint64_t nextSerial;
    if (!zolib2::readInt32(in, &tag) || tag != Tag || !zolib2::readInt32(in, &version) || version != Version)
        return false;
    if (!readSerial(in, &nextSerial) || !zolib2::readInt32(in, &frameCount))
        return false;
    // Each frame gets its function's declared slots, whatever it stores, so a
    // count the bytes left cannot hold is refused before any frame is made.
    if (frameCount > in.remaining() / MinFrameBytes)
        return false;
    // Counts are never trusted for allocation: each frame and slot must be
    // read whole before the next. Nothing changes until the whole record is read.
    std::list<Frame> frames;
    std::string name, text;
    for (std::uint32_t f = 0; f < frameCount; ++f) {
        std::uint64_t serial;
        if (!readSerial(in, &serial) || !zolib2::readString(in, &name, zolib2::MaxSavedStringLength))
            return false;
        // Functions are matched by name, so a frame still finds its function when the number has
        // changed.
        int function = reader_.findFunction(name);
        if (function < 0)
            return false;
        const XekReader::FunctionDecl* decl = reader_.getFunctionDecl(static_cast<std::uint32_t>(function));
        std::uint32_t slotCount;
        if (!zolib2::readInt32(in, &slotCount) || slotCount > in.remaining() / MinSlotBytes)
            return false;
        // The slots follow today's declaration, not the stored count; locals the record does not
        // mention stay Empty.
        frames.push_back(makeFrame(
            serial, function, static_cast<int>(std::min<std::size_t>(decl->locals.size(), MaxLocalCount))));
        Frame& frame = frames.back();
        for (std::uint32_t s = 0; s < slotCount; ++s) {
            if (!zolib2::readString(in, &name, zolib2::MaxSavedStringLength))
                return false;
            auto local = std::find_if(decl->locals.begin(), decl->locals.end(),
                                      [&](const XekReader::LocalDecl& l) { return l.name == name; });
            if (local == decl->locals.end())
                return false;
            // The name decides the place: a value saved from slot 0 goes to slot 2 if its local is
            // now declared third.
            auto index = static_cast<std::size_t>(local - decl->locals.begin());
            // The frame may be clamped to fewer slots than the function declares, so a declared
            // local can still lie outside it.
            if (index >= frame.slots.size())
                return false;
            int type = in.readByte();
            // Refuses a local whose declared type has changed, and a read that gave no byte.
            if (type < 0 || static_cast<std::uint32_t>(type) != local->type)
                return false;
            Slot& slot = frame.slots[index];
            if (type == 0) {
                std::uint32_t value;
                if (!zolib2::readInt32(in, &value))
                    return false;
                slot = {Slot::Integer, static_cast<std::int32_t>(value), std::string()};
            } else {
                if (!zolib2::readString(in, &text, zolib2::MaxSavedStringLength))
                    return false;
                slot = {Slot::String, 0, text};
            }
        }
    }
    // Moves the finished frames on top of any already there, without copying. From here on nothing
    // can fail.
    frames_.splice(frames_.end(), frames);
    nextSerial_ = nextSerial;
    // A record without frames leaves the current selection alone.
    if (frameCount > 0)
        selectNewestFrame();
    return true;
}

} // namespace qor
