/*
 * Shows a toolkit window inside its owner and takes it away again. open_ guards both directions,
 * so a repeated call posts no second event, and a closed frame can be opened again because owner_
 * is kept. Without an owner the frame still becomes visible and posts its events, but it is added
 * to no parent.
 */
#include "baselib/iui/IuiFrame.h"

#include "baselib/iui/IuiWindowEventMessage.h"
#include "baselib/loop/ListenerVector.h"

namespace zolib2 {

IuiFrame::IuiFrame(Component* owner) : owner_(owner)
{
    installDefaults("IuiFrame");
}

IuiFrame::IuiFrame(NoLook, Component* owner) : owner_(owner) {}

// Follows close() but posts no Closed event: the event is queued, and its source would point at a
// destroyed frame by the time it is dispatched.
IuiFrame::~IuiFrame()
{
    if (!open_)
        return;
    open_ = false;
    // Whoever listened to it is gone with the derived window: the focus
    // leaving it must not be told to them.
    mouseListeners_.clear();
    keyListeners_.clear();
    focusListeners_.clear();
    transferFocus();
    releaseMouse();
    if (Component* parent = getParent())
        parent->removeChild(this);
}

void IuiFrame::open()
{
    if (open_)
        return;
    open_ = true;
    if (owner_)
        owner_->addChild(this);
    setVisible(true);
    postWindowEvent(IuiWindowEvent::Opened);
}

void IuiFrame::close()
{
    if (!open_)
        return;
    open_ = false;
    transferFocus();
    releaseMouse();
    setVisible(false);
    if (Component* parent = getParent())
        parent->removeChild(this);
    postWindowEvent(IuiWindowEvent::Closed);
}

void IuiFrame::addWindowListener(IuiWindowListener* listener)
{
    addListenerOnce(windowListeners_, listener);
}

void IuiFrame::removeWindowListener(IuiWindowListener* listener)
{
    removeListener(windowListeners_, listener);
}

void IuiFrame::postWindowEvent(std::int32_t id)
{
    IuiWindowEvent event;
    event.source = this;
    event.id = id;
    // Qualified because the member of the same name hides the free function.
    zolib2::postWindowEvent(windowListeners_, event);
}

} // namespace zolib2
