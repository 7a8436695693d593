// Splitting code page 932 text into character codes and finding their Unicode characters.
#include "baselib/platform/ShiftJis.h"
#include "baselib/platform/Cp932Unicode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zolib2::platform;

TEST(ShiftJisTest, ReadsCharactersByTheCodePageRanges)
{
    struct Case {
        const char* text;
        std::uint16_t code;
        int length;
        bool invalidTrail;
    };
    const Case cases[] = {
        {"A", 0x41, 1, false},
        {"\xB1", 0xB1, 1, false},       // half-width katakana is one byte
        {"\x80", 0x80, 1, false},       // not a lead byte
        {"\xA0", 0xA0, 1, false},       // between the lead ranges
        {"\xFD\x40", 0xFD, 1, false},   // past the last lead byte
        {"\x82\xA0", 0x82A0, 2, false}, // hiragana a
        {"\x81\x40", 0x8140, 2, false}, // lowest trail byte
        {"\xFC\xFC", 0xFCFC, 2, false}, // highest lead and trail bytes
        {"\xE0\x80", 0xE080, 2, false}, // 0x80 is a valid trail byte
        {"\x81\x7F", 0x81, 2, true},    // 0x7F cannot trail
        {"\x81\x3F", 0x81, 2, true},    // below the trail range
        {"\x9F\xFD", 0x9F, 2, true},    // above it
        {"", 0, 0, false},
    };
    for (const Case& c : cases) {
        ShiftJisChar ch = readShiftJis(c.text);
        EXPECT_EQ(ch.code, c.code) << c.text;
        EXPECT_EQ(ch.length, c.length) << c.text;
        EXPECT_EQ(ch.invalidTrail, c.invalidTrail) << c.text;
    }
}

TEST(ShiftJisTest, ALeadByteBeforeTheTerminatorEndsTheTextWithoutReadingOn)
{
    // Exactly sized, so reading past the zero would be caught by the sanitizers.
    std::vector<char> text = {'\x82', '\0'};
    ShiftJisChar ch = readShiftJis(text.data());
    EXPECT_EQ(ch.length, 0);
    EXPECT_EQ(ch.code, 0);
}

TEST(ShiftJisTest, BytesOfACodeRoundTrip)
{
    for (std::uint16_t code : {0x41, 0xB1, 0x82A0, 0xFCFC}) {
        ShiftJisBytes bytes = shiftJisBytes(code);
        EXPECT_EQ(readShiftJis(bytes.bytes).code, code);
        EXPECT_EQ(bytes.bytes[code >= 256 ? 2 : 1], '\0');
    }
}

TEST(ShiftJisTest, CodesMapToTheWindowsCodePage)
{
    struct Case {
        std::uint16_t code;
        char32_t character;
    };
    const Case cases[] = {
        {0x41, U'A'},        {0xB1, U'\uFF71'},   {0x82A0, U'\u3042'},
        {0x8140, U'\u3000'}, {0x8160, U'\uFF5E'}, // the code page's wave dash, not JIS X 0208's
        {0x8754, U'\u2160'},                      // an NEC extension (roman numeral one)
        {0x8540, 0},                              // an unassigned row
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932CodeToUnicode(c.code), c.character) << std::hex << c.code;
}
