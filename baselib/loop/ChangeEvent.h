// What a change listener is told: one property of the sender changed.
#pragma once

#include <cstdint>

namespace zolib2 {

struct ChangeEvent {
    static constexpr std::int32_t StateChanged = 0;

    // Not always a component (managers send them too), so untyped.
    void* source = nullptr;
    std::int32_t id = StateChanged;
    // Which property changed; its meaning belongs to the sender.
    std::int32_t what = 0;
    std::int32_t value = 0;
};

} // namespace zolib2
