/*
 * Keeps the history in two rings: one of bytes, and one of start positions that cuts the bytes
 * into entries. An entry runs from its own start to the next entry's start, the newest one to
 * writePos. The put methods append to the newest entry and endEntry opens the next, while old
 * entries are dropped as either ring fills. Reading uses a separate cursor that selectPage sets
 * and read advances; it is not part of the saved state.
 */
#include "engine/stage/TextHistoryBuffer.h"

#include "baselib/platform/ShiftJis.h"
#include "baselib/stream/StreamHelpers.h"

namespace qor {

TextHistoryBuffer::TextHistoryBuffer() = default;

void TextHistoryBuffer::clear()
{
    bool enabled = state_.enabled;
    state_ = State{};
    state_.enabled = enabled;
}

// Only the index moves, for example from 299 to 0; the entry's bytes stay in the ring until they
// are overwritten.
void TextHistoryBuffer::dropOldest()
{
    --state_.count;
    state_.oldest = (state_.oldest + 1) % EntryCapacity;
}

void TextHistoryBuffer::writeByte(std::uint8_t b)
{
    // One drop per byte is enough, because closed entries are never empty and so no two kept
    // entries share a start.
    state_.ring[state_.writePos] = b;
    state_.writePos = (state_.writePos + 1) % RingSize;
    // The next byte would overwrite the oldest entry's first one.
    if (state_.writePos == state_.entryStart[state_.oldest])
        dropOldest();
}

void TextHistoryBuffer::write(std::uint16_t code, const std::uint8_t* data, std::uint32_t length)
{
    // Bytes already in the open entry, across the wrap: start 16000 and writePos 100 give (100 +
    // 16384 - 16000) % 16384 = 484. An entry can hold at most 16383 bytes, so writePos equal to
    // its start always means empty.
    std::uint32_t used = (state_.writePos + RingSize - state_.entryStart[state_.newest]) % RingSize;
    // Past this the entry would reach its own start: it would be dropped
    // while still being written and leave no entry at all.
    if (std::uint64_t(used) + 2 + length >= RingSize)
        return;
    writeByte(static_cast<std::uint8_t>(code & 0xFF));
    writeByte(static_cast<std::uint8_t>(code >> 8));
    for (std::uint32_t i = 0; i < length; ++i)
        writeByte(data[i]);
}

void TextHistoryBuffer::putCode(std::uint16_t code, bool content)
{
    if (!state_.enabled)
        return;
    if (content)
        state_.contentFlag = true;
    write(code, nullptr, 0);
}

void TextHistoryBuffer::putCodeWithData(std::uint16_t code, const std::uint8_t* data, int length,
                                        bool content)
{
    if (!state_.enabled)
        return;
    if (content)
        state_.contentFlag = true;
    // Null data or a length of zero or less writes the code alone.
    write(code, data, data && length > 0 ? static_cast<std::uint32_t>(length) : 0);
}

void TextHistoryBuffer::putString(const char* text)
{
    if (!state_.enabled || !text)
        return;
    for (const char* p = text; *p;) {
        auto lead = static_cast<std::uint8_t>(*p++);
        std::uint16_t code = lead;
        if (zolib2::platform::isShiftJisLeadByte(lead)) {
            // A lead byte with no trail byte is dropped; reading on would pass the terminating
            // zero.
            if (*p == 0)
                break;
            // The bytes 82 A0 become code 0x82A0, which write stores as A0 82.
            code = static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(*p++));
        }
        state_.contentFlag = true;
        write(code, nullptr, 0);
    }
}

void TextHistoryBuffer::endEntry()
{
    if (!state_.enabled || state_.writePos == state_.entryStart[state_.newest])
        return;
    if (!state_.contentFlag) {
        // Rewinds over codes such as a lone voice, so the next entry reuses their space. Entries
        // dropped while they were written do not come back.
        state_.writePos = state_.entryStart[state_.newest];
        return;
    }
    // With 300 entries kept, the advanced index lands on the oldest one. Dropping it takes the
    // count to 299 and the increment below brings it back to 300.
    state_.newest = (state_.newest + 1) % EntryCapacity;
    if (state_.newest == state_.oldest)
        dropOldest();
    state_.entryStart[state_.newest] = state_.writePos;
    ++state_.count;
    state_.contentFlag = false;
}

void TextHistoryBuffer::selectPage(std::uint32_t n)
{
    if (n >= state_.count) {
        readPos_ = readEnd_ = 0;
        return;
    }
    // Counts back from the newest across the wrap: newest 2 and n 5 give (2 + 300 - 5) % 300 =
    // 297.
    std::uint32_t index = (state_.newest + EntryCapacity - n) % EntryCapacity;
    readPos_ = state_.entryStart[index];
    // The newest entry has no successor whose start could mark its end, so it ends at the write
    // position.
    readEnd_ = n == 0 ? state_.writePos : state_.entryStart[(index + 1) % EntryCapacity];
}

void TextHistoryBuffer::read(std::uint8_t* out, int length)
{
    for (int i = 0; i < length; ++i) {
        // Wraps before the comparison: an entry that ends exactly at the ring's end has readEnd_
        // 0, which position 16384 would miss.
        if (readPos_ >= RingSize)
            readPos_ = 0;
        out[i] = readPos_ != readEnd_ ? state_.ring[readPos_++] : 0;
    }
}

bool TextHistoryBuffer::reset()
{
    // Must come before clear, which carries the current flag over.
    state_.enabled = true;
    clear();
    return true;
}

void TextHistoryBuffer::save(zolib2::OutputStream& out)
{
    // readState takes the fields in this same order. 1 + 4 + 16384 + 4 + 4 + 300 * 4 + 3 * 4 + 1
    // bytes make up RecordSize.
    out.writeByte(state_.enabled ? 1 : 0);
    zolib2::writeInt32(out, RingSize);
    out.write(state_.ring.data(), RingSize);
    zolib2::writeInt32(out, state_.writePos);
    zolib2::writeInt32(out, EntryCapacity);
    for (std::uint32_t start : state_.entryStart)
        zolib2::writeInt32(out, start);
    zolib2::writeInt32(out, state_.newest);
    zolib2::writeInt32(out, state_.oldest);
    zolib2::writeInt32(out, state_.count);
    out.writeByte(state_.contentFlag ? 1 : 0);
}

bool TextHistoryBuffer::readState(zolib2::InputStream& in, State& state)
{
    int enabled = in.readByte();
    std::uint32_t ringSize = 0, capacity = 0;
    // Both sizes must match exactly, since positions and indices only make sense for the same ring
    // and table.
    if (enabled < 0 || !zolib2::readInt32(in, &ringSize) || ringSize != RingSize ||
        in.read(state.ring.data(), RingSize) != RingSize || !zolib2::readInt32(in, &state.writePos) ||
        !zolib2::readInt32(in, &capacity) || capacity != EntryCapacity)
        return false;
    for (std::uint32_t& start : state.entryStart)
        if (!zolib2::readInt32(in, &start))
            return false;
    if (!zolib2::readInt32(in, &state.newest) || !zolib2::readInt32(in, &state.oldest) ||
        !zolib2::readInt32(in, &state.count))
        return false;
    int contentFlag = in.readByte();
    if (contentFlag < 0)
        return false;
    state.enabled = enabled != 0;
    state.contentFlag = contentFlag != 0;
    return true;
}

bool TextHistoryBuffer::isConsistent(const State& state)
{
    // These ranges keep later indexing inside the arrays and the unsigned subtraction below from
    // wrapping. Newest 2 and oldest 297, for example, require a count of (2 + 300 - 297) % 300 + 1
    // = 6.
    if (state.writePos >= RingSize || state.newest >= EntryCapacity || state.oldest >= EntryCapacity ||
        state.count < 1 || state.count > EntryCapacity)
        return false;
    for (std::uint32_t start : state.entryStart)
        if (start >= RingSize)
            return false;
    // The kept entries run from oldest to newest.
    return state.count == (state.newest + EntryCapacity - state.oldest) % EntryCapacity + 1;
}

bool TextHistoryBuffer::load(zolib2::InputStream& in)
{
    // Read aside: a record refused halfway leaves the history as it was.
    State loaded;
    if (!readState(in, loaded) || !isConsistent(loaded))
        return false;
    state_ = loaded;
    return true;
}

} // namespace qor
