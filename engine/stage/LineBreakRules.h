// Japanese line-breaking rules: the characters that may not start a line
// (closing brackets, punctuation, small kana, prolonged sound marks) and the
// ones that may not end it (opening brackets), as fixed tables over the
// Shift-JIS code ranges that hold them.
#pragma once

#include <cstdint>

namespace qor {

bool mayStartLine(std::uint16_t code);
bool mayEndLine(std::uint16_t code);

} // namespace qor
