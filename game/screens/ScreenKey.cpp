/*
 * Folds raw key codes into the few meanings a screen acts on, so handlers compare one value
 * however many keys share it.
 */
#include "game/screens/ScreenKey.h"

#include "baselib/platform/VirtualKeys.h"

namespace velto {

ScreenKey screenKeyOf(std::int32_t virtualKey)
{
    using namespace zolib2::platform;
    // A letter key's virtual-key code is its uppercase ASCII code, so 'C' matches with or without
    // Shift.
    switch (virtualKey) {
    case VK_ESCAPE:
    case 'C':
    case 'Q':
        return ScreenKey::Cancel;
    case VK_RETURN:
    case 'E':
    case 'Z':
        return ScreenKey::Activate;
    case VK_LEFT:
    case 'A':
        return ScreenKey::Left;
    case VK_UP:
    case 'W':
        return ScreenKey::Up;
    case VK_RIGHT:
    case 'D':
        return ScreenKey::Right;
    case VK_DOWN:
    case 'S':
        return ScreenKey::Down;
    default:
        return ScreenKey::None;
    }
}

} // namespace velto
