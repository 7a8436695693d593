/*
 * Delivers a window event to one listener when its queued message is dispatched; posting makes a
 * separate message, with its own copy of the event, for each listener.
 */
#include "baselib/iui/IuiWindowEventMessage.h"

#include "baselib/loop/PostToListeners.h"

namespace zolib2 {

void IuiWindowEventMessage::dispatch()
{
    if (event.id == IuiWindowEvent::Opened)
        listener->windowOpened(event);
    else if (event.id == IuiWindowEvent::Closed)
        listener->windowClosed(event);
}

void postWindowEvent(const std::vector<IuiWindowListener*>& listeners, const IuiWindowEvent& event)
{
    postToListeners<IuiWindowEventMessage>(listeners, event);
}

} // namespace zolib2
