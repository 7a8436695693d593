// What a key listener is told: a key went down or up, or a character was typed.
#pragma once

#include <cstdint>

namespace zolib2 {

class InputableComponent;

struct KeyEvent {
    enum Kind : std::int32_t {
        Pressed = 0,
        Released = 1,
        Typed = 2,
    };

    InputableComponent* source = nullptr;
    std::int32_t kind = 0;
    // Virtual-key code when pressed or released; when typed the character,
    // a two-byte Shift-JIS code when it comes from the input method.
    std::int32_t code = 0;
    // The key was already down; 0 on release.
    std::uint8_t repeat = 0;
};

} // namespace zolib2
