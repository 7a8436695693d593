/*
 * Keeps a knob and a setting in step, with writing and announcing kept apart. A value change
 * reported by the slider is written at once but silently; the slider's action then tells the
 * listeners. A drag across many choices can therefore write many times and be announced once.
 */
#include "game/screens/SettingCtrlSlider.h"

#include "baselib/loop/KeyEvent.h"
#include "engine/script/SettingItem.h"
#include "game/screens/ScreenKey.h"

#include <algorithm>

namespace velto {

SettingCtrlSlider::SettingCtrlSlider(qor::UserSettingManager* settings, std::string key, bool reversed,
                                     int trackLength, zolib2::Image* const (&images)[5])
    : SettingCtrl(settings, std::move(key)), reversed_(reversed)
{
    std::shared_ptr<qor::SettingItem> setting = findSetting();
    const int choices = setting ? setting->choiceCount() : 0;
    slider_.setImages(images[0], images[1], images[2], images[3], images[4]);
    slider_.setActionCommand(0);
    slider_.setReversed(reversed);
    // Five choices give positions 0 to 4. None or one would give -1 or 0, so the maximum is held
    // at 1.
    slider_.setMaximum(std::max(choices - 1, 1));
    slider_.setTrackLength(trackLength);
    slider_.setEnabled(choices >= 2);
    slider_.setVisible(true);
    // Runs after the range is set, so the value meets its final maximum, and before listening, so
    // showing it writes nothing back.
    refresh();
    slider_.addActionListener(this);
    slider_.addChangeListener(this);
}

SettingCtrlSlider::~SettingCtrlSlider() = default;

void SettingCtrlSlider::refresh()
{
    slider_.setValue(settingValue());
}

bool SettingCtrlSlider::handleKey(const zolib2::KeyEvent& event)
{
    int step = event.repeat ? RepeatStep : 1;
    switch (screenKeyOf(event.code)) {
    case ScreenKey::Left:
        step = -step;
        break;
    case ScreenKey::Right:
        break;
    default:
        return false;
    }
    // A disabled knob leaves the key unused, so the caller can still act on it.
    if (!slider_.isEnabled())
        return false;
    // With 0 at the far end, moving right means a lower value: Right's +1 becomes -1, and a
    // repeated +10 becomes -10.
    if (reversed_)
        step = -step;
    slider_.setValue(slider_.getValue() + step);
    return true;
}

void SettingCtrlSlider::actionPerformed(const zolib2::ActionEvent&)
{
    fireChange(SettingChanged, 0);
}

void SettingCtrlSlider::stateChanged(const zolib2::ChangeEvent& event)
{
    switch (event.what) {
    case zolib2::ImageSlider::ValueProperty:
        setSetting(slider_.getValue(), false);
        break;
    case zolib2::ImageSlider::RolloverProperty:
        fireChange(RolloverChanged, event.value);
        break;
    case zolib2::ImageSlider::PressedProperty:
        fireChange(PressChanged, event.value);
        break;
    default:
        break;
    }
}

} // namespace velto
