/*
 * Fills a table indexed directly by character code on the first lookup and answers later lookups
 * by plain indexing.
 */
#include "baselib/platform/Cp932Unicode.h"

#include "baselib/platform/ShiftJis.h"

#include <array>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace zolib2::platform {
namespace {

using Table = std::array<char32_t, 65536>;

// Converts each character separately: one undefined code would otherwise stop
// a bulk conversion, and the whole table costs a few milliseconds once.
std::unique_ptr<Table> buildTable()
{
    auto table = std::make_unique<Table>();
    table->fill(0);
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    // Without a converter the table stays all zero, so each code then counts as unmapped.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return table;
    auto convert = [&](const char* bytes, size_t length) -> char32_t {
        char in[2] = {bytes[0], length > 1 ? bytes[1] : '\0'};
        unsigned char out[8] = {};
        char* inPtr = in;
        size_t inLeft = length;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // Returns the converter to its initial state, so a failed character cannot affect the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // One UTF-32 character uses 4 of the 8 output bytes. A code that yields two characters
        // leaves 0 and is treated as unmapped.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4)
            return 0;
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    };
    for (int b = 1; b < 256; ++b) {
        // A lead byte alone is no character; its entry stays 0.
        if (isShiftJisLeadByte(static_cast<std::uint8_t>(b)))
            continue;
        char c = static_cast<char>(b);
        (*table)[b] = convert(&c, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isShiftJisLeadByte(static_cast<std::uint8_t>(lead)))
            continue;
        // Lead 0x82 with trail 0xA0 lands at index 0x82A0.
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isShiftJisTrailByte(static_cast<std::uint8_t>(trail)))
                continue;
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            (*table)[lead << 8 | trail] = convert(pair, 2);
        }
    }
    iconv_close(cd);
    return table;
}

} // namespace

char32_t cp932CodeToUnicode(std::uint16_t code)
{
    static std::once_flag once;
    static std::unique_ptr<Table> table;
    // Threads arriving during the build wait for it; afterwards the table is only read. A 16-bit
    // code cannot exceed its 65536 entries.
    std::call_once(once, [] { table = buildTable(); });
    return (*table)[code];
}

} // namespace zolib2::platform
