// Told when a toolkit window opens or closes, on the next dispatch.
#pragma once

#include "baselib/loop/MessageListener.h"

#include <cstdint>

namespace zolib2 {

class IuiFrame;

struct IuiWindowEvent {
    enum Id : std::int32_t {
        Opened = 0,
        Closed = 1,
    };

    IuiFrame* source = nullptr;
    std::int32_t id = Opened;
};

class IuiWindowListener : public MessageListener {
public:
    virtual void windowOpened(const IuiWindowEvent&) {}
    virtual void windowClosed(const IuiWindowEvent&) {}
};

} // namespace zolib2
