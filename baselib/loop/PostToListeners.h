// The loop shared by the posting helpers: one message per non-null listener,
// in vector order.
#pragma once

#include "baselib/loop/MessageQueue.h"

#include <vector>

namespace zolib2 {

template <typename MessageType, typename Listener, typename Event>
void postToListeners(const std::vector<Listener*>& listeners, const Event& event)
{
    if (listeners.empty())
        return;
    // After the exit teardown nobody dispatches any more, so nothing is made.
    MessageQueue* queue = MessageQueue::getInstance();
    if (!queue)
        return;
    for (Listener* listener : listeners) {
        if (listener)
            queue->post(new MessageType(listener, event));
    }
}

} // namespace zolib2
