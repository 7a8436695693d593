#include "baselib/platform/CodePage.h"
#include "baselib/platform/FourCC.h"

#include <gtest/gtest.h>

using namespace zolib2::platform;

TEST(CodePage, MapsWindowsCodePage932)
{
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\x82\xA0", "あ"},
        {"\x95\x5C", "表"}, // trail byte 0x5C, the backslash
        {"\x81\x60", "～"}, // code page 932's U+FF5E, not the wave dash of Shift_JIS
        {"\x87\x40", "①"},  // NEC special characters exist only in code page 932
        {"\xB1", "ｱ"},      // half-width katakana
        {"\x82\xA0\x82\xA2\x82\xA4", "あいう"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8);
        EXPECT_EQ(utf8ToCp932(c.utf8), c.cp932);
    }
}

TEST(CodePage, InvalidInputIsReplacedNotDropped)
{
    EXPECT_EQ(cp932ToUtf8("a\x82"), "a\xEF\xBF\xBD"); // lead byte cut off at the end
    EXPECT_EQ(cp932ToUtf8("\xA0z"), "\xEF\xBF\xBDz"); // byte with no mapping
    EXPECT_EQ(utf8ToCp932("x😀y"), "x?y");             // no code page 932 form
    EXPECT_EQ(utf8ToCp932("¥‾"), "\x5C\x7E");         // the near forms Windows takes too
    EXPECT_EQ(utf8ToCp932("a\xFF"
                          "b"),
              "a?b"); // broken UTF-8
    EXPECT_EQ(cp932ToUtf8(std::string(3000, 'q')).size(), 3000u);
}

TEST(FourCC, FirstLetterIsTheLowestByte)
{
    static_assert(zolib2::fourcc("XEK5") == 0x354B4558u);
    EXPECT_EQ(zolib2::fourcc("ENDS") & 0xFF, 'E');
}
