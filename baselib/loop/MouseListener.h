// Receives mouse events, one operation per event kind; a listener overrides
// only those it cares about.
#pragma once

#include "baselib/loop/MessageListener.h"
#include "baselib/loop/MouseEvent.h"

namespace zolib2 {

class MouseListener : public MessageListener {
public:
    virtual void mouseEntered(const MouseEvent&) {}
    virtual void mouseExited(const MouseEvent&) {}
    virtual void mouseClicked(const MouseEvent&) {}
    virtual void mousePressed(const MouseEvent&) {}
    virtual void mouseReleased(const MouseEvent&) {}
    virtual void mouseRightClicked(const MouseEvent&) {}
    virtual void mouseRightPressed(const MouseEvent&) {}
    virtual void mouseRightReleased(const MouseEvent&) {}
    virtual void mouseMoved(const MouseEvent&) {}
    virtual void mouseReserved(const MouseEvent&) {}
    virtual void mouseWheelMoved(const MouseEvent&) {}
};

} // namespace zolib2
