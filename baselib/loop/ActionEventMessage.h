// A queued action for one listener, and the helper that posts one event to a
// whole listener vector.
#pragma once

#include "baselib/loop/ActionListener.h"
#include "baselib/loop/Message.h"

#include <vector>

namespace zolib2 {

class ActionEventMessage : public Message {
public:
    ActionEventMessage(ActionListener* listener, const ActionEvent& event) : listener(listener), event(event)
    {
    }

    // Ids other than ActionPerformed reach nothing.
    void dispatch() override;
    MessageListener* getTarget() const override { return listener; }

private:
    ActionListener* listener;
    ActionEvent event;
};

// One message per non-null listener, in vector order.
void postActionEvent(const std::vector<ActionListener*>& listeners, const ActionEvent& event);

} // namespace zolib2
