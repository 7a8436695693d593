/*
 * Keeps a button's state as bits in one word and turns input into events. Each setter returns
 * early when nothing would change, so listeners hear only of real transitions. A click runs as
 * setArmed(true), setPressed(true), setPressed(false), and the release posts the action only while
 * the armed bit is still set.
 */
#include "baselib/iui/IuiDefaultButtonModel.h"

#include "baselib/loop/ListenerVector.h"
#include "baselib/ui/WidgetEvents.h"

namespace zolib2 {

void IuiDefaultButtonModel::addActionListener(ActionListener* listener)
{
    addListenerOnce(actionListeners_, listener);
}

void IuiDefaultButtonModel::removeActionListener(ActionListener* listener)
{
    removeListener(actionListeners_, listener);
}

void IuiDefaultButtonModel::addChangeListener(ChangeListener* listener)
{
    addListenerOnce(changeListeners_, listener);
}

void IuiDefaultButtonModel::removeChangeListener(ChangeListener* listener)
{
    removeListener(changeListeners_, listener);
}

void IuiDefaultButtonModel::store(std::uint32_t bit, bool on)
{
    state_ = on ? state_ | bit : state_ & ~bit;
}

void IuiDefaultButtonModel::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    store(Enabled, enabled);
    // Disabling drops a press in progress without an action, and the listeners get one change
    // event for all the cleared bits. Selected survives.
    if (!enabled)
        state_ &= ~(Armed | Pressed | Rollover);
    fireStateChanged();
}

void IuiDefaultButtonModel::setArmed(bool armed)
{
    if (armed == isArmed() || !isEnabled())
        return;
    store(Armed, armed);
    fireStateChanged();
}

void IuiDefaultButtonModel::setPressed(bool pressed)
{
    if (pressed == isPressed() || !isEnabled())
        return;
    store(Pressed, pressed);
    // The action is posted ahead of the change event, with Pressed already cleared. Disarming
    // before the release turns it into a cancel.
    if (!pressed && isArmed())
        postAction(actionListeners_, this, actionCommand_);
    fireStateChanged();
}

void IuiDefaultButtonModel::setRollover(bool rollover)
{
    if (rollover == isRollover() || !isEnabled())
        return;
    store(Rollover, rollover);
    fireStateChanged();
}

void IuiDefaultButtonModel::setSelected(bool selected)
{
    if (selected == isSelected())
        return;
    store(Selected, selected);
    fireStateChanged();
}

void IuiDefaultButtonModel::fireStateChanged()
{
    postChange(changeListeners_, this, 0, 0);
}

} // namespace zolib2
