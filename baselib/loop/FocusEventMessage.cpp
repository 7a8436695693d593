/*
 * Turns a queued focus event into focusGained or focusLost on its one listener, without a null
 * test because posting skips null entries.
 */
#include "baselib/loop/FocusEventMessage.h"

#include "baselib/loop/PostToListeners.h"

namespace zolib2 {

void FocusEventMessage::dispatch()
{
    switch (event.kind) {
    case FocusEvent::Gained:
        listener->focusGained(event);
        break;
    case FocusEvent::Lost:
        listener->focusLost(event);
        break;
    default:
        break;
    }
}

void postFocusEvent(const std::vector<FocusListener*>& listeners, const FocusEvent& event)
{
    postToListeners<FocusEventMessage>(listeners, event);
}

} // namespace zolib2
