// What a text-input listener is told: the input method's composition (the
// text still being converted) changed.
#pragma once

#include <cstdint>
#include <string>

namespace zolib2 {

class InputableComponent;

struct CompositionEvent {
    InputableComponent* source = nullptr;
    // Code page 932; empty when the composition ended (committed text comes
    // separately, as typed characters).
    std::string text;
    // The input method's cursor, in bytes into text.
    std::int32_t cursor = 0;
};

} // namespace zolib2
