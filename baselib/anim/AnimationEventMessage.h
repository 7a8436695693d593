// A queued animation event for one listener.
#pragma once

#include "baselib/anim/AnimationListener.h"
#include "baselib/loop/Message.h"

namespace zolib2 {

class AnimationEventMessage : public Message {
public:
    AnimationEventMessage(AnimationListener* listener, const AnimationEvent& event)
        : listener(listener), event(event)
    {
    }

    // Ids other than TaskFinished reach nothing.
    void dispatch() override;
    MessageListener* getTarget() const override { return listener; }

private:
    AnimationListener* listener;
    AnimationEvent event;
};

} // namespace zolib2
