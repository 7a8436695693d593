// Hears the engine's pause and resume; the events arrive as posted messages.
#pragma once

#include "baselib/loop/MessageListener.h"

#include <cstdint>

namespace qor {

class PauseState;

struct PauseEvent {
    enum Kind : std::int32_t { Paused = 0, Resumed = 1 };
    PauseState* source;
    std::int32_t kind;
};

class PauseListener : public zolib2::MessageListener {
public:
    virtual void paused(const PauseEvent& event) = 0;
    virtual void resumed(const PauseEvent& event) = 0;
};

} // namespace qor
