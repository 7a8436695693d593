/*
 * Keeps a button's state in a model and stands between that model and the button's own listeners.
 * The button registers itself with the model for actions and changes; when one arrives it sends
 * out a new event to its own lists with itself as the source. State calls go straight to the model
 * and have no effect without one.
 */
#include "baselib/iui/IuiAbstractButton.h"

#include "baselib/loop/ActionEventMessage.h"
#include "baselib/loop/ChangeEventMessage.h"
#include "baselib/loop/ListenerVector.h"

namespace zolib2 {

IuiAbstractButton::~IuiAbstractButton()
{
    // The model holds a plain pointer to this button and may be shared, so it must forget the
    // button before the button goes.
    if (model_) {
        model_->removeActionListener(this);
        model_->removeChangeListener(this);
    }
}

void IuiAbstractButton::addActionListener(ActionListener* listener)
{
    addListenerOnce(actionListeners_, listener);
}

void IuiAbstractButton::removeActionListener(ActionListener* listener)
{
    removeListener(actionListeners_, listener);
}

void IuiAbstractButton::addChangeListener(ChangeListener* listener)
{
    addListenerOnce(changeListeners_, listener);
}

void IuiAbstractButton::removeChangeListener(ChangeListener* listener)
{
    removeListener(changeListeners_, listener);
}

void IuiAbstractButton::setModel(std::shared_ptr<IuiButtonModel> model)
{
    // Leaving the old model first stops its events from reaching this button after the swap.
    // Setting the same model again ends with one registration, and null leaves the button without
    // state.
    if (model_) {
        model_->removeActionListener(this);
        model_->removeChangeListener(this);
    }
    model_ = std::move(model);
    if (model_) {
        model_->addActionListener(this);
        model_->addChangeListener(this);
    }
}

bool IuiAbstractButton::isEnabled() const
{
    return model_ && model_->isEnabled();
}

void IuiAbstractButton::setEnabled(bool enabled)
{
    if (model_)
        model_->setEnabled(enabled);
}

bool IuiAbstractButton::isSelected() const
{
    return model_ && model_->isSelected();
}

void IuiAbstractButton::setSelected(bool selected)
{
    if (model_)
        model_->setSelected(selected);
}

void IuiAbstractButton::setActionCommand(std::int32_t command)
{
    if (model_)
        model_->setActionCommand(command);
}

std::int32_t IuiAbstractButton::getActionCommand() const
{
    return model_ ? model_->getActionCommand() : -1;
}

void IuiAbstractButton::actionPerformed(const ActionEvent& event)
{
    // The id and command are carried over, but listeners see the button, not the model, as the
    // source.
    ActionEvent relayed;
    relayed.source = this;
    relayed.id = event.id;
    relayed.command = event.command;
    postActionEvent(actionListeners_, relayed);
}

void IuiAbstractButton::stateChanged(const ChangeEvent& event)
{
    ChangeEvent relayed;
    relayed.source = this;
    relayed.id = event.id;
    postChangeEvent(changeListeners_, relayed);
}

} // namespace zolib2
