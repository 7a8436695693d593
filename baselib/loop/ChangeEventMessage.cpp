/*
 * Delivers a property change to one listener per message, from the copy of the event taken when it
 * was posted.
 */
#include "baselib/loop/ChangeEventMessage.h"

#include "baselib/loop/PostToListeners.h"

namespace zolib2 {

void ChangeEventMessage::dispatch()
{
    if (event.id == ChangeEvent::StateChanged)
        listener->stateChanged(event);
}

void postChangeEvent(const std::vector<ChangeListener*>& listeners, const ChangeEvent& event)
{
    postToListeners<ChangeEventMessage>(listeners, event);
}

} // namespace zolib2
