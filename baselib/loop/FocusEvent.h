// What a focus listener is told: a component gained or lost the key focus.
#pragma once

#include <cstdint>

namespace zolib2 {

class InputableComponent;

struct FocusEvent {
    enum Kind : std::int32_t {
        Gained = 0,
        Lost = 1,
    };

    InputableComponent* source = nullptr;
    std::int32_t kind = 0;
};

} // namespace zolib2
