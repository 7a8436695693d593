// A queued focus change for one listener, and the helper that posts one event
// to a whole listener vector.
#pragma once

#include "baselib/loop/FocusListener.h"
#include "baselib/loop/Message.h"

#include <vector>

namespace zolib2 {

class FocusEventMessage : public Message {
public:
    FocusEventMessage(FocusListener* listener, const FocusEvent& event) : listener(listener), event(event) {}

    // Kinds other than gained and lost reach nothing.
    void dispatch() override;
    MessageListener* getTarget() const override { return listener; }

private:
    FocusListener* listener;
    FocusEvent event;
};

// One message per non-null listener, in vector order.
void postFocusEvent(const std::vector<FocusListener*>& listeners, const FocusEvent& event);

} // namespace zolib2
