// One of the player's preferences: a registry value name, a display name,
// a few labelled choices, and a value read and written directly in the
// component it configures (the item keeps no state of its own).
#pragma once

namespace qor {

class SettingItem {
public:
    virtual ~SettingItem() = default;
    // Code page 932.
    virtual const char* displayName() const = 0;
    // The registry value name; also names the item in the scenario options
    // "SETTING_ITEM_<key>_ENABLED" and "SETTING_ITEM_<key>_DEFAULT".
    virtual const char* key() const = 0;
    virtual int choiceCount() const = 0;
    // Null or empty outside 0..choiceCount()-1.
    virtual const char* choiceLabel(int index) const = 0;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
};

} // namespace qor
