// Receives the end events of an animation manager's tasks.
#pragma once

#include "baselib/anim/AnimationEvent.h"
#include "baselib/loop/MessageListener.h"

namespace zolib2 {

class AnimationListener : public MessageListener {
public:
    virtual void taskFinished(const AnimationEvent& event) = 0;
};

} // namespace zolib2
