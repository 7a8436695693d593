// A queued key event for one listener, and the helper that posts one event to
// a whole listener vector.
#pragma once

#include "baselib/loop/KeyListener.h"
#include "baselib/loop/Message.h"

#include <vector>

namespace zolib2 {

class KeyEventMessage : public Message {
public:
    KeyEventMessage(KeyListener* listener, const KeyEvent& event) : listener(listener), event(event) {}

    // Kinds other than pressed, released and typed reach nothing.
    void dispatch() override;
    MessageListener* getTarget() const override { return listener; }

private:
    KeyListener* listener;
    KeyEvent event;
};

// One message per non-null listener, in vector order.
void postKeyEvent(const std::vector<KeyListener*>& listeners, const KeyEvent& event);

} // namespace zolib2
