/*
 * Delivers an action to one listener per message, each message holding its own copy of the event.
 */
#include "baselib/loop/ActionEventMessage.h"

#include "baselib/loop/PostToListeners.h"

namespace zolib2 {

void ActionEventMessage::dispatch()
{
    if (event.id == ActionEvent::ActionPerformed)
        listener->actionPerformed(event);
}

void postActionEvent(const std::vector<ActionListener*>& listeners, const ActionEvent& event)
{
    postToListeners<ActionEventMessage>(listeners, event);
}

} // namespace zolib2
