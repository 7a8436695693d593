// One control of the settings screen, bound to one setting by its registry
// key: it shows the setting's value and writes the player's changes to it
// at once. It tells its listeners (change events, the control as source)
// what 0 when a change went through it, what 1 when its rollover turns on
// or off, what 2 when it is pressed or released. The screen moves the
// keyboard cursor between controls by their neighbours.
#pragma once

#include "baselib/loop/ChangeListener.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class InputableComponent;
struct KeyEvent;
} // namespace zolib2

namespace qor {
class SettingItem;
class UserSettingManager;
} // namespace qor

namespace velto {

class SettingCtrl {
public:
    // The `what` of the change events a control sends.
    enum Change : std::int32_t {
        SettingChanged = 0,
        RolloverChanged = 1,
        PressChanged = 2,
    };
    static constexpr int None = -1;

    // settings may be null: every setting is then missing.
    SettingCtrl(qor::UserSettingManager* settings, std::string key);
    virtual ~SettingCtrl();
    SettingCtrl(const SettingCtrl&) = delete;
    SettingCtrl& operator=(const SettingCtrl&) = delete;

    // Shows the setting's current value.
    virtual void refresh() = 0;
    // True when the control used the key.
    virtual bool handleKey(const zolib2::KeyEvent& event);
    virtual void setHighlight(bool on) = 0;
    // What the player points at and the window holds as its child.
    virtual zolib2::InputableComponent& getWidget() = 0;

    void addChangeListener(zolib2::ChangeListener* listener);
    void setNeighbours(int left, int up, int right, int down);
    int getLeft() const { return left_; }
    int getUp() const { return up_; }
    int getRight() const { return right_; }
    int getDown() const { return down_; }
    void setHintImage(int index) { hintImage_ = index; }
    int getHintImage() const { return hintImage_; }
    const std::string& getKey() const { return key_; }

    // Writes value when the setting exists and holds another; with notify
    // the listeners hear of it (what 0).
    void setSetting(int value, bool notify);

protected:
    std::shared_ptr<qor::SettingItem> findSetting() const;
    // 0 for a missing setting.
    int settingValue() const;
    void fireChange(std::int32_t what, std::int32_t value);

private:
    qor::UserSettingManager* settings_;
    std::string key_;
    std::vector<zolib2::ChangeListener*> listeners_;
    int left_ = None;
    int up_ = None;
    int right_ = None;
    int down_ = None;
    int hintImage_ = None;
};

} // namespace velto
