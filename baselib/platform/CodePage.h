// Conversion between the game's code page 932 strings and UTF-8, the
// encoding of file names and of the platform's text interfaces.
#pragma once

#include <string>
#include <string_view>

namespace zolib2::platform {

// Invalid or unmapped bytes become U+FFFD.
std::string cp932ToUtf8(std::string_view text);

// Characters without a code page 932 form become '?'. A few have a near
// form that Windows takes as well: U+00A5 (yen) becomes 0x5C and U+203E
// (overline) 0x7E, the bytes code page 932 fonts draw as those signs.
std::string utf8ToCp932(std::string_view text);

} // namespace zolib2::platform
