// The state of a toolkit button (enabled, armed, pressed, rollover,
// selected) and its action command, with listeners for its actions and
// state changes.
#pragma once

#include <cstdint>

namespace zolib2 {

class ActionListener;
class ChangeListener;

class IuiButtonModel {
public:
    virtual ~IuiButtonModel() = default;
    virtual void addActionListener(ActionListener* listener) = 0;
    virtual void removeActionListener(ActionListener* listener) = 0;
    virtual void addChangeListener(ChangeListener* listener) = 0;
    virtual void removeChangeListener(ChangeListener* listener) = 0;
    virtual void setActionCommand(std::int32_t command) = 0;
    virtual std::int32_t getActionCommand() const = 0;
    virtual bool isEnabled() const = 0;
    virtual bool isArmed() const = 0;
    virtual bool isPressed() const = 0;
    virtual bool isRollover() const = 0;
    virtual bool isSelected() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setArmed(bool armed) = 0;
    virtual void setPressed(bool pressed) = 0;
    virtual void setRollover(bool rollover) = 0;
    virtual void setSelected(bool selected) = 0;
};

} // namespace zolib2
