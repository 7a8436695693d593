// Told, through the message queue, that a confirmation box has closed.
#pragma once

#include "baselib/loop/MessageListener.h"

#include <cstdint>

namespace qor {

struct MessageBoxEvent {
    std::int32_t source; // 0 for the game's boxes
    std::int32_t result; // as MessageBoxBase::result
};

class MessageBoxListener : public zolib2::MessageListener {
public:
    virtual void messageBoxClosed(const MessageBoxEvent& event) = 0;
};

} // namespace qor
