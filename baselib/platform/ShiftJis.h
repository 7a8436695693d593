// Splitting a zero-terminated Shift-JIS (code page 932) byte string into
// character codes, by the byte ranges of the code page and never by locale.
#pragma once

#include <cstdint>

namespace zolib2::platform {

inline bool isShiftJisLeadByte(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

inline bool isShiftJisTrailByte(std::uint8_t b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

struct ShiftJisChar {
    // lead << 8 | trail for a two-byte character, else the byte; 0 at the end.
    std::uint16_t code = 0;
    // Bytes this character takes (0 at the terminator). A lead byte followed by
    // an invalid trail byte takes both bytes and reports the lead byte alone.
    int length = 0;
    // A lead byte was followed by a byte that cannot trail it (not the terminator).
    bool invalidTrail = false;
};

// Reads the character at `text`; never reads past the terminating zero, also
// when it directly follows a lead byte (then the lead byte ends the text).
inline ShiftJisChar readShiftJis(const char* text)
{
    auto lead = static_cast<std::uint8_t>(text[0]);
    if (lead == 0)
        return {};
    if (!isShiftJisLeadByte(lead))
        return {lead, 1, false};
    auto trail = static_cast<std::uint8_t>(text[1]);
    if (trail == 0)
        return {};
    if (!isShiftJisTrailByte(trail))
        return {lead, 2, true};
    return {static_cast<std::uint16_t>(lead << 8 | trail), 2, false};
}

// The bytes of `code` as a zero-terminated string (one byte below 256).
struct ShiftJisBytes {
    char bytes[3];
};

inline ShiftJisBytes shiftJisBytes(std::uint16_t code)
{
    if (code >= 256)
        return {{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0}};
    return {{static_cast<char>(code), 0, 0}};
}

} // namespace zolib2::platform
