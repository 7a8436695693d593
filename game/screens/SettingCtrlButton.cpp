/*
 * Carries clicks from an image button to the setting, and the setting's value back to the button.
 * An action of the button becomes a value in actionPerformed, goes through setSetting, and the
 * button is then redrawn from what the setting really holds. Other radios on the same key are not
 * touched here; they follow only when their own refresh is called.
 */
#include "game/screens/SettingCtrlButton.h"

#include "baselib/loop/KeyEvent.h"
#include "engine/script/SettingItem.h"
#include "game/screens/ScreenKey.h"

namespace velto {

SettingCtrlButton::SettingCtrlButton(qor::UserSettingManager* settings, std::string key, bool toggle,
                                     int value, zolib2::Image* const (&images)[5])
    : SettingCtrl(settings, std::move(key)), toggle_(toggle), value_(value)
{
    button_.setImages(images[0], images[1], images[2], images[3], images[4]);
    if (toggle_)
        button_.setToggleActions(ToggleOn, ToggleOff);
    else
        button_.setRadioAction(RadioCommand);
    button_.setVisible(true);
    // Shown before listening: the state it starts in is no press.
    refresh();
    button_.addActionListener(this);
    button_.addChangeListener(this);
}

SettingCtrlButton::~SettingCtrlButton() = default;

void SettingCtrlButton::refresh()
{
    std::shared_ptr<qor::SettingItem> setting = findSetting();
    const int current = setting ? setting->value() : 0;
    // A radio for value 2 is on at 2 and off at 0. The pointer is tested first, so a radio for
    // value 0 stays off when the setting is missing.
    button_.setOn(setting && (toggle_ ? current != 0 : current == value_));
}

bool SettingCtrlButton::handleKey(const zolib2::KeyEvent& event)
{
    if (screenKeyOf(event.code) != ScreenKey::Activate)
        return false;
    // The key drives the button itself instead of writing the setting, so the write stays in
    // actionPerformed.
    button_.press();
    button_.release();
    return true;
}

void SettingCtrlButton::actionPerformed(const zolib2::ActionEvent& event)
{
    if (toggle_)
        setSetting(event.command == ToggleOn ? 1 : 0, true);
    else
        setSetting(value_, true);
    // A write the setting refused (a missing setting, a mode that cannot
    // be had) must not leave the button showing it.
    refresh();
}

void SettingCtrlButton::stateChanged(const zolib2::ChangeEvent& event)
{
    if (event.what == zolib2::ImageButton::RolloverProperty)
        fireChange(RolloverChanged, event.value);
    else if (event.what == zolib2::ImageButton::OnProperty)
        fireChange(PressChanged, event.value);
}

} // namespace velto
