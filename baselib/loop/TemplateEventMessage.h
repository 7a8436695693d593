// A queued call of any listener operation that takes one event record, for
// the listener/event pairs that need no message class of their own.
#pragma once

#include "baselib/loop/Message.h"
#include "baselib/loop/MessageQueue.h"

#include <vector>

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

// One message per non-null listener, in vector order, each calling
// `operation` with the event.
template <typename Listener, typename Event>
void postTemplateEvent(const std::vector<Listener*>& listeners, const Event& event,
                       typename TemplateEventMessage<Listener, Event>::Operation operation)
{
    if (listeners.empty())
        return;
    MessageQueue* queue = MessageQueue::getInstance();
    if (!queue)
        return;
    for (Listener* listener : listeners)
        if (listener)
            queue->post(new TemplateEventMessage<Listener, Event>(listener, event, operation));
}

} // namespace zolib2
