// The Unicode character of one code page 932 character code, as the font
// back end needs it to find a glyph.
#pragma once

#include <cstdint>

namespace zolib2::platform {

// `code` is a byte (below 256) or lead << 8 | trail. Returns 0 when the code
// page maps nothing there. The table is built once, from iconv's "CP932".
char32_t cp932CodeToUnicode(std::uint16_t code);

} // namespace zolib2::platform
