// A queued call of any listener operation that takes one event record, for
// the listener/event pairs that need no message class of their own.
#pragma once

#include "baselib/loop/Message.h"

namespace zolib2 {

template <typename Listener, typename Event> class TemplateEventMessage : public Message {
public:
    using Operation = void (Listener::*)(const Event&);

    TemplateEventMessage(Listener* listener, const Event& event, Operation operation)
        : listener(listener), event(event), operation(operation)
    {
    }

    void dispatch() override { (listener->*operation)(event); }
    MessageListener* getTarget() const override { return listener; }

private:
    Listener* listener;
    Event event;
    Operation operation;
};

} // namespace zolib2
