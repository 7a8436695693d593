#include "baselib/loop/MessageListener.h"

#include "baselib/loop/MessageQueue.h"

namespace zolib2 {

MessageListener::~MessageListener()
{
    // Static listeners can outlive the queue; then there is nothing to purge.
    if (MessageQueue* queue = MessageQueue::getExistingInstance())
        queue->removeMessagesFor(this);
}

} // namespace zolib2
