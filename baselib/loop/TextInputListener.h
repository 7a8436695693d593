// Receives the input method's composition while it holds the text input.
#pragma once

#include "baselib/loop/CompositionEvent.h"
#include "baselib/loop/MessageListener.h"

namespace zolib2 {

class TextInputListener : public MessageListener {
public:
    virtual void compositionChanged(const CompositionEvent&) {}
};

// Queues one call of the listener's compositionChanged.
void postCompositionEvent(TextInputListener* listener, const CompositionEvent& event);

} // namespace zolib2
