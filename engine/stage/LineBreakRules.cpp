#include "engine/stage/LineBreakRules.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace qor {

namespace {

constexpr std::uint8_t NoStart = 1;
constexpr std::uint8_t NoEnd = 2;

// `Size` entries indexed by code - base; the listed codes get `flag`.
template <std::size_t Size>
constexpr std::array<std::uint8_t, Size> table(std::uint16_t base, std::uint8_t flag,
                                               std::initializer_list<std::uint16_t> codes,
                                               std::array<std::uint8_t, Size> entries = {})
{
    for (std::uint16_t code : codes)
        entries[code - base] |= flag;
    return entries;
}

// No start: ! ) , . : ; ? ] }   No end: ( [ {
constexpr auto ascii =
    table<96>(0x20, NoEnd, {0x28, 0x5B, 0x7B},
              table<96>(0x20, NoStart, {0x21, 0x29, 0x2C, 0x2E, 0x3A, 0x3B, 0x3F, 0x5D, 0x7D}));
// Half-width. No start: full stop, closing bracket, comma, middle dot, small
// kana, prolonged sound mark, voiced and semi-voiced marks. No end: opening
// bracket.
constexpr auto kana = table<64>(0xA0, NoEnd, {0xA2},
                                table<64>(0xA0, NoStart,
                                          {0xA1, 0xA3, 0xA4, 0xA5, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD,
                                           0xAE, 0xAF, 0xB0, 0xDE, 0xDF}));
// 、 。 ， ． ・ ？ ！ ゛ ゜ ヽ ヾ ゝ ゞ 々 ー ） 〕 ］ ｝ 〉 》 」 』 】
constexpr auto punctuation =
    table<64>(0x8140, NoStart, {0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8148, 0x8149, 0x814A,
                                0x814B, 0x8152, 0x8153, 0x8154, 0x8155, 0x8158, 0x815B, 0x816A,
                                0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A});
// （ 〔 ［ ｛ 〈 《 「 『 【
constexpr auto brackets =
    table<32>(0x8160, NoEnd, {0x8169, 0x816B, 0x816D, 0x816F, 0x8171, 0x8173, 0x8175, 0x8177, 0x8179});

std::uint8_t oneByteFlags(std::uint16_t code)
{
    if (code >= 0x20 && code < 0x80)
        return ascii[code - 0x20];
    if (code >= 0xA0 && code < 0xE0)
        return kana[code - 0xA0];
    return 0;
}

} // namespace

bool mayStartLine(std::uint16_t code)
{
    if (code >= 0x8140 && code < 0x8180)
        return (punctuation[code - 0x8140] & NoStart) == 0;
    return (oneByteFlags(code) & NoStart) == 0;
}

bool mayEndLine(std::uint16_t code)
{
    if (code >= 0x8160 && code < 0x8180)
        return (brackets[code - 0x8160] & NoEnd) == 0;
    return (oneByteFlags(code) & NoEnd) == 0;
}

} // namespace qor
