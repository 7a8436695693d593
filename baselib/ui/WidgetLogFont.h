// The font record the widgets start with: 16 pixels high, normal weight,
// the default character set, horizontal, no edge.
#pragma once

#include "baselib/text/CharacterGenerator2.h"

#include <string_view>

namespace zolib2 {

// `face` is Shift-JIS.
CharacterGenerator2::LogFont widgetLogFont(std::string_view face);

// "ＭＳ Ｐゴシック" and "ＭＳ ゴシック" in code page 932.
inline constexpr const char* proportionalGothicFace =
    "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
inline constexpr const char* gothicFace = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";

} // namespace zolib2
