// What a mouse listener is told: the component, what happened and where.
#pragma once

#include <cstdint>

namespace zolib2 {

class InputableComponent;

struct MouseEvent {
    enum Kind : std::int32_t {
        Entered = 0,
        Exited = 1,
        Clicked = 2,
        Pressed = 3,
        Released = 4,
        RightClicked = 5,
        RightPressed = 6,
        RightReleased = 7,
        Moved = 8,
        Reserved = 9, // nothing sends it
        WheelMoved = 10,
    };

    InputableComponent* source = nullptr;
    std::int32_t kind = 0;
    // Key-state flags of the mouse message: buttons, Shift, Ctrl.
    std::int32_t modifiers = 0;
    // In the source's local coordinates.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // 1 or 2 on presses, else 0.
    std::int32_t clickCount = 0;
    // Wheel only.
    std::int32_t wheelDelta = 0;
};

} // namespace zolib2
