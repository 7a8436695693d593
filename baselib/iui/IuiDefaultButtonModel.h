// The button model: a press released while armed is the action; a disabled
// model ignores arming, pressing and rollover but can still be selected.
#pragma once

#include "baselib/iui/IuiButtonModel.h"

#include <vector>

namespace zolib2 {

class IuiDefaultButtonModel : public IuiButtonModel {
public:
    enum StateBit : std::uint32_t {
        Enabled = 1 << 0,
        Armed = 1 << 1,
        Pressed = 1 << 2,
        Rollover = 1 << 3,
        Selected = 1 << 4,
    };

    void addActionListener(ActionListener* listener) override;
    void removeActionListener(ActionListener* listener) override;
    void addChangeListener(ChangeListener* listener) override;
    void removeChangeListener(ChangeListener* listener) override;
    void setActionCommand(std::int32_t command) override { actionCommand_ = command; }
    std::int32_t getActionCommand() const override { return actionCommand_; }
    bool isEnabled() const override { return state_ & Enabled; }
    bool isArmed() const override { return state_ & Armed; }
    bool isPressed() const override { return state_ & Pressed; }
    bool isRollover() const override { return state_ & Rollover; }
    bool isSelected() const override { return state_ & Selected; }
    // Turning it off also clears armed, pressed and rollover.
    void setEnabled(bool enabled) override;
    void setArmed(bool armed) override;
    void setPressed(bool pressed) override;
    void setRollover(bool rollover) override;
    void setSelected(bool selected) override;

    // A change event {model, 0, 0, 0} to the change listeners.
    virtual void fireStateChanged();

private:
    void store(std::uint32_t bit, bool on);

    std::vector<ActionListener*> actionListeners_;
    std::vector<ChangeListener*> changeListeners_;
    std::uint32_t state_ = Enabled;
    std::int32_t actionCommand_ = 0;
};

} // namespace zolib2
