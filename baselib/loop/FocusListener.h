// Receives focus changes; a listener overrides only those it cares about.
#pragma once

#include "baselib/loop/FocusEvent.h"
#include "baselib/loop/MessageListener.h"

namespace zolib2 {

class FocusListener : public MessageListener {
public:
    virtual void focusGained(const FocusEvent&) {}
    virtual void focusLost(const FocusEvent&) {}
};

} // namespace zolib2
