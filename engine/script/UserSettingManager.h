// The setting items in registration order, for the settings screen, and
// their persistence: one DWORD per item under the scenario's registry key.
#pragma once

#include <memory>
#include <vector>

namespace qor {

class SettingItem;
class XekReader;

class UserSettingManager {
public:
    UserSettingManager() = default;
    virtual ~UserSettingManager();
    UserSettingManager(const UserSettingManager&) = delete;
    UserSettingManager& operator=(const UserSettingManager&) = delete;

    // Appended; null is ignored.
    void add(std::shared_ptr<SettingItem> item);
    int count() const { return static_cast<int>(items_.size()); }
    // Null outside 0..count()-1.
    SettingItem* itemAt(int index) const;
    // The first item whose key equals key exactly; empty when none.
    std::shared_ptr<SettingItem> find(const char* key) const;
    // Erases the first item with that key.
    void remove(const char* key);

    // Writes every item's value; nothing when path is null or the key
    // cannot be created.
    void saveToRegistry(const char* path) const;
    // Sets every item that has a 4-byte DWORD value; false when path is
    // null or the key does not exist.
    bool loadFromRegistry(const char* path);

    // The scenario's word on each item, from the last to the first:
    // "SETTING_ITEM_<key>_DEFAULT" (when >= 0) is applied unless a stored
    // value was loaded for an item that stays enabled, and an item whose
    // "SETTING_ITEM_<key>_ENABLED" is 0 is removed (never shown or saved).
    void applyScenarioOptions(const XekReader& scenario, bool loadedFromRegistry);

private:
    std::vector<std::shared_ptr<SettingItem>> items_;
};

} // namespace qor
