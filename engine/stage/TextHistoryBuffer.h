// The message history the player can read back: a fixed ring of 2-byte codes
// cut into entries, one per shown line, page break or separator. Entries
// that received no content code are given back when they end, and the oldest
// entries go when the ring or the entry table runs over. Codes are stored low
// byte first: a character (one byte, or Shift-JIS lead * 256 + trail),
// Separator, LineEnd, or Voice followed by an i32 voice id.
#pragma once

#include "engine/script/ContextHolder.h"

#include <array>
#include <cstdint>

namespace qor {

class TextHistoryBuffer : public ContextHolder {
public:
    static constexpr std::uint32_t RingSize = 16384;
    static constexpr std::uint32_t EntryCapacity = 300;
    static constexpr std::uint32_t RecordSize = 17610;

    static constexpr std::uint16_t Separator = 0x0100;
    static constexpr std::uint16_t LineEnd = 0x0200;
    static constexpr std::uint16_t Voice = 0x0500;

    TextHistoryBuffer();

    // While disabled every write and entry end is ignored.
    void setEnabled(bool enabled) { state_.enabled = enabled; }
    bool isEnabled() const { return state_.enabled; }
    // One empty entry; enabled stays as it is.
    void clear();

    void putCode(std::uint16_t code, bool content);
    // The code's two bytes, then the data bytes.
    void putCodeWithData(std::uint16_t code, const std::uint8_t* data, int length, bool content);
    // Each Shift-JIS character as a content code, up to the first zero byte.
    void putString(const char* text);
    // Closes the entry being written; one without content is discarded.
    void endEntry();

    // Entries kept, the one being written included: 1 to EntryCapacity.
    std::uint32_t getPageCount() const { return state_.count; }
    // Entry n for read, 0 the newest; n at or beyond the count selects nothing.
    void selectPage(std::uint32_t n);
    // Copies the selected bytes in order; past the entry's end gives zeros.
    void read(std::uint8_t* out, int length);

    bool reset() override;
    // Always RecordSize bytes.
    void save(zolib2::OutputStream& out) override;
    // A short record, or one whose sizes or indices this buffer could not
    // have written, is refused and changes nothing.
    bool load(zolib2::InputStream& in) override;

private:
    // Everything the record keeps.
    struct State {
        bool enabled = true;
        std::array<std::uint8_t, RingSize> ring{};
        std::uint32_t writePos = 0;
        std::array<std::uint32_t, EntryCapacity> entryStart{};
        std::uint32_t newest = 0;
        std::uint32_t oldest = 0;
        std::uint32_t count = 1;
        bool contentFlag = false;
    };

    static bool readState(zolib2::InputStream& in, State& state);
    static bool isConsistent(const State& state);
    // Writes a code with its data whole, or not at all when the entry being
    // written would then cover the whole ring and overwrite its own start.
    void write(std::uint16_t code, const std::uint8_t* data, std::uint32_t length);
    void writeByte(std::uint8_t b);
    void dropOldest();

    State state_;
    std::uint32_t readPos_ = 0;
    std::uint32_t readEnd_ = 0;
};

} // namespace qor
