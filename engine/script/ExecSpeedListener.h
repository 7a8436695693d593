// Hears changes of fast-forward: switched on or off, allowed or forbidden.
// The events arrive as posted messages and carry the values after the change.
#pragma once

#include "baselib/loop/MessageListener.h"

#include <cstdint>

namespace qor {

class ExecSpeed;

struct ExecSpeedEvent {
    enum Kind : std::int32_t { FastChanged = 0, AllowedChanged = 1 };
    ExecSpeed* source;
    std::int32_t kind;
    std::uint8_t fast;
    std::uint8_t allowed;
};

class ExecSpeedListener : public zolib2::MessageListener {
public:
    virtual void fastChanged(const ExecSpeedEvent& event) = 0;
    virtual void allowedChanged(const ExecSpeedEvent& event) = 0;
};

} // namespace qor
