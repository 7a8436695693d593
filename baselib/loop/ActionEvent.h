// What an action listener is told: a control (or any other sender) performed
// its action.
#pragma once

#include <cstdint>

namespace zolib2 {

struct ActionEvent {
    static constexpr std::int32_t ActionPerformed = 0;

    // Not always a component (managers send them too), so untyped.
    void* source = nullptr;
    std::int32_t id = ActionPerformed;
    std::int32_t command = 0;
};

} // namespace zolib2
