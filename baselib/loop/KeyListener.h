// Receives key events; a listener overrides only those it cares about.
#pragma once

#include "baselib/loop/KeyEvent.h"
#include "baselib/loop/MessageListener.h"

namespace zolib2 {

class KeyListener : public MessageListener {
public:
    virtual void keyPressed(const KeyEvent&) {}
    virtual void keyReleased(const KeyEvent&) {}
    virtual void keyTyped(const KeyEvent&) {}
};

} // namespace zolib2
