/*
 * Queues a composition change for a single listener, which receives its own copy of the event when
 * the queue dispatches the message.
 */
#include "baselib/loop/TextInputListener.h"

#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TemplateEventMessage.h"

namespace zolib2 {

void postCompositionEvent(TextInputListener* listener, const CompositionEvent& event)
{
    MessageQueue* queue = MessageQueue::getInstance();
    // Checked before the message is built, so nothing is allocated in vain.
    if (!listener || !queue)
        return;
    queue->post(new TemplateEventMessage<TextInputListener, CompositionEvent>(
        listener, event, &TextInputListener::compositionChanged));
}

} // namespace zolib2
