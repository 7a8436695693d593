// The base of every listener interface. A listener that goes away takes its
// pending messages out of the queue, so no message reaches a dead listener.
#pragma once

namespace zolib2 {

class MessageListener {
public:
    MessageListener() = default;
    MessageListener(const MessageListener&) = default;
    MessageListener& operator=(const MessageListener&) = default;
    virtual ~MessageListener();
};

} // namespace zolib2
