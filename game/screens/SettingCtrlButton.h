// A radio button standing for one value of its setting, or a toggle for an
// on/off setting, drawn from five pictures: normal, rollover, rollover
// while on, on, disabled.
#pragma once

#include "baselib/loop/ActionListener.h"
#include "baselib/loop/ChangeListener.h"
#include "baselib/ui/ImageButton.h"
#include "game/screens/SettingCtrl.h"

namespace zolib2 {
class Image;
} // namespace zolib2

namespace velto {

class SettingCtrlButton : public SettingCtrl, public zolib2::ActionListener, public zolib2::ChangeListener {
public:
    // The button's action commands: a radio acts with RadioCommand when
    // turned on, a toggle with ToggleOn and ToggleOff.
    enum Command : std::int32_t { RadioCommand = 0, ToggleOff = 1, ToggleOn = 2 };

    // images: the five pictures from the base index (null entries allowed).
    SettingCtrlButton(qor::UserSettingManager* settings, std::string key, bool toggle, int value,
                      zolib2::Image* const (&images)[5]);
    ~SettingCtrlButton() override;

    // A radio is on while the setting holds its value, a toggle while the
    // setting is not 0.
    void refresh() override;
    // Enter, E or Z click the button.
    bool handleKey(const zolib2::KeyEvent& event) override;
    void setHighlight(bool on) override { button_.setRollover(on); }
    zolib2::InputableComponent& getWidget() override { return button_; }

    void actionPerformed(const zolib2::ActionEvent& event) override;
    void stateChanged(const zolib2::ChangeEvent& event) override;

    zolib2::ImageButton& getButton() { return button_; }
    bool isToggle() const { return toggle_; }
    int getValue() const { return value_; }

private:
    zolib2::ImageButton button_;
    bool toggle_;
    int value_;
};

} // namespace velto
