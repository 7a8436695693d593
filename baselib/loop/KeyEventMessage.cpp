/*
 * Calls keyPressed, keyReleased or keyTyped on one listener by the event's kind, using a copy made
 * at posting, so later changes to the sender's event have no effect.
 */
#include "baselib/loop/KeyEventMessage.h"

#include "baselib/loop/PostToListeners.h"

namespace zolib2 {

void KeyEventMessage::dispatch()
{
    switch (event.kind) {
    case KeyEvent::Pressed:
        listener->keyPressed(event);
        break;
    case KeyEvent::Released:
        listener->keyReleased(event);
        break;
    case KeyEvent::Typed:
        listener->keyTyped(event);
        break;
    default:
        break;
    }
}

void postKeyEvent(const std::vector<KeyListener*>& listeners, const KeyEvent& event)
{
    postToListeners<KeyEventMessage>(listeners, event);
}

} // namespace zolib2
