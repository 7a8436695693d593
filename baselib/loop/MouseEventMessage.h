// A queued mouse event for one listener, and the helper that posts one event
// to a whole listener vector.
#pragma once

#include "baselib/loop/Message.h"
#include "baselib/loop/MouseListener.h"

#include <vector>

namespace zolib2 {

class MouseEventMessage : public Message {
public:
    MouseEventMessage(MouseListener* listener, const MouseEvent& event) : listener(listener), event(event) {}

    // Kinds outside 0..10 reach nothing.
    void dispatch() override;
    MessageListener* getTarget() const override { return listener; }

private:
    MouseListener* listener;
    MouseEvent event;
};

// One message per non-null listener, in vector order.
void postMouseEvent(const std::vector<MouseListener*>& listeners, const MouseEvent& event);

} // namespace zolib2
