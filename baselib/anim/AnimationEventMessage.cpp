/*
 * Passes a queued end event on to its listener at dispatch.
 */
#include "baselib/anim/AnimationEventMessage.h"

namespace zolib2 {

void AnimationEventMessage::dispatch()
{
    if (event.id == AnimationEvent::TaskFinished)
        listener->taskFinished(event);
}

} // namespace zolib2
