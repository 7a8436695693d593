/*
 * Ties a control to its setting by looking the key up at each read and write, so no pointer to the
 * setting is kept between calls. Derived controls write through setSetting and send their rollover
 * and press changes through fireChange.
 */
#include "game/screens/SettingCtrl.h"

#include "baselib/loop/ListenerVector.h"
#include "baselib/ui/WidgetEvents.h"
#include "engine/script/SettingItem.h"
#include "engine/script/UserSettingManager.h"

namespace velto {

SettingCtrl::SettingCtrl(qor::UserSettingManager* settings, std::string key)
    : settings_(settings), key_(std::move(key))
{
}

SettingCtrl::~SettingCtrl() = default;

bool SettingCtrl::handleKey(const zolib2::KeyEvent&)
{
    return false;
}

void SettingCtrl::addChangeListener(zolib2::ChangeListener* listener)
{
    zolib2::addListenerOnce(listeners_, listener);
}

void SettingCtrl::setNeighbours(int left, int up, int right, int down)
{
    left_ = left;
    up_ = up;
    right_ = right;
    down_ = down;
}

std::shared_ptr<qor::SettingItem> SettingCtrl::findSetting() const
{
    return settings_ ? settings_->find(key_.c_str()) : nullptr;
}

int SettingCtrl::settingValue() const
{
    std::shared_ptr<qor::SettingItem> setting = findSetting();
    // A missing setting and a stored 0 look alike here; a caller that must tell them apart uses
    // findSetting.
    return setting ? setting->value() : 0;
}

void SettingCtrl::setSetting(int value, bool notify)
{
    std::shared_ptr<qor::SettingItem> setting = findSetting();
    // Writing 3 over 3 ends here, with neither a write nor an event.
    if (!setting || setting->value() == value)
        return;
    setting->setValue(value);
    if (notify)
        fireChange(SettingChanged, 0);
}

void SettingCtrl::fireChange(std::int32_t what, std::int32_t value)
{
    zolib2::postChange(listeners_, this, what, value);
}

} // namespace velto
