/*
 * Posts one mouse event to a listener vector as separate queued messages and later turns each
 * message into the listener call that matches its kind. Each message holds its own copy of the
 * event, so the caller's event may go once posting returns. The listener is held by pointer only;
 * its base destructor purges what is still queued for it.
 */
#include "baselib/loop/MouseEventMessage.h"

#include "baselib/loop/PostToListeners.h"

namespace zolib2 {

// The queue calls this with its lock released, so a handler may post further events.
void MouseEventMessage::dispatch()
{
    switch (event.kind) {
    case MouseEvent::Entered:
        listener->mouseEntered(event);
        break;
    case MouseEvent::Exited:
        listener->mouseExited(event);
        break;
    case MouseEvent::Clicked:
        listener->mouseClicked(event);
        break;
    case MouseEvent::Pressed:
        listener->mousePressed(event);
        break;
    case MouseEvent::Released:
        listener->mouseReleased(event);
        break;
    case MouseEvent::RightClicked:
        listener->mouseRightClicked(event);
        break;
    case MouseEvent::RightPressed:
        listener->mouseRightPressed(event);
        break;
    case MouseEvent::RightReleased:
        listener->mouseRightReleased(event);
        break;
    case MouseEvent::Moved:
        listener->mouseMoved(event);
        break;
    case MouseEvent::Reserved:
        listener->mouseReserved(event);
        break;
    case MouseEvent::WheelMoved:
        listener->mouseWheelMoved(event);
        break;
    default:
        break;
    }
}

void postMouseEvent(const std::vector<MouseListener*>& listeners, const MouseEvent& event)
{
    postToListeners<MouseEventMessage>(listeners, event);
}

} // namespace zolib2
