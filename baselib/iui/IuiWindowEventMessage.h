// A queued window event for one listener, and the helper that posts one
// event to a whole listener vector.
#pragma once

#include "baselib/iui/IuiWindowListener.h"
#include "baselib/loop/Message.h"

#include <vector>

namespace zolib2 {

class IuiWindowEventMessage : public Message {
public:
    IuiWindowEventMessage(IuiWindowListener* listener, const IuiWindowEvent& event)
        : listener(listener), event(event)
    {
    }

    // Other ids reach nothing.
    void dispatch() override;
    MessageListener* getTarget() const override { return listener; }

private:
    IuiWindowListener* listener;
    IuiWindowEvent event;
};

// One message per non-null listener, in vector order.
void postWindowEvent(const std::vector<IuiWindowListener*>& listeners, const IuiWindowEvent& event);

} // namespace zolib2
