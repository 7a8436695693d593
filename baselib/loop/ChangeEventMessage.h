// A queued property change for one listener, and the helper that posts one
// event to a whole listener vector.
#pragma once

#include "baselib/loop/ChangeListener.h"
#include "baselib/loop/Message.h"

#include <vector>

namespace zolib2 {

class ChangeEventMessage : public Message {
public:
    ChangeEventMessage(ChangeListener* listener, const ChangeEvent& event) : listener(listener), event(event)
    {
    }

    // Ids other than StateChanged reach nothing.
    void dispatch() override;
    MessageListener* getTarget() const override { return listener; }

private:
    ChangeListener* listener;
    ChangeEvent event;
};

// One message per non-null listener, in vector order.
void postChangeEvent(const std::vector<ChangeListener*>& listeners, const ChangeEvent& event);

} // namespace zolib2
