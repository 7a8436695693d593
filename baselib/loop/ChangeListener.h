// Receives property changes of controls and managers.
#pragma once

#include "baselib/loop/ChangeEvent.h"
#include "baselib/loop/MessageListener.h"

namespace zolib2 {

class ChangeListener : public MessageListener {
public:
    virtual void stateChanged(const ChangeEvent& event) = 0;
};

} // namespace zolib2
