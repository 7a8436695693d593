#include "baselib/loop/MouseEventMessage.h"

#include "baselib/loop/PostToListeners.h"

#include <iterator>

namespace zolib2 {

void MouseEventMessage::dispatch()
{
    using Operation = void (MouseListener::*)(const MouseEvent&);
    // Indexed by the event kind.
    static constexpr Operation operations[] = {
        &MouseListener::mouseEntered,      &MouseListener::mouseExited,
        &MouseListener::mouseClicked,      &MouseListener::mousePressed,
        &MouseListener::mouseReleased,     &MouseListener::mouseRightClicked,
        &MouseListener::mouseRightPressed, &MouseListener::mouseRightReleased,
        &MouseListener::mouseMoved,        &MouseListener::mouseReserved,
        &MouseListener::mouseWheelMoved,
    };
    if (event.kind >= 0 && event.kind < static_cast<int>(std::size(operations)))
        (listener->*operations[event.kind])(event);
}

void postMouseEvent(const std::vector<MouseListener*>& listeners, const MouseEvent& event)
{
    postToListeners<MouseEventMessage>(listeners, event);
}

} // namespace zolib2
