// Receives the actions of controls.
#pragma once

#include "baselib/loop/ActionEvent.h"
#include "baselib/loop/MessageListener.h"

namespace zolib2 {

class ActionListener : public MessageListener {
public:
    virtual void actionPerformed(const ActionEvent& event) = 0;
};

} // namespace zolib2
