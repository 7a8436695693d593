// What the keys common to the game screens mean: Esc, C and Q cancel;
// Enter, E and Z activate; the arrows and W, A, S, D move the cursor.
#pragma once

#include <cstdint>

namespace velto {

enum class ScreenKey { None, Cancel, Activate, Left, Up, Right, Down };

// From a virtual-key code.
ScreenKey screenKeyOf(std::int32_t virtualKey);

} // namespace velto
