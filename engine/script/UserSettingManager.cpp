/*
 * Holds shared setting items in a list and moves their values between the items, the registry and
 * the scenario's options. Items are matched by key and the first match wins; add does not look for
 * duplicates. Load from the registry before applying the scenario options, because that step must
 * be told whether stored values were loaded.
 */
#include "engine/script/UserSettingManager.h"

#include "baselib/app/RegistryKey.h"
#include "engine/script/SettingItem.h"
#include "engine/script/XekReader.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace qor {

namespace {

// A null on either side matches nothing, so find and remove simply come up empty for a null key.
bool sameKey(const SettingItem& item, const char* key)
{
    const char* own = item.key();
    return own && key && std::strcmp(own, key) == 0;
}

} // namespace

UserSettingManager::~UserSettingManager() = default;

void UserSettingManager::add(std::shared_ptr<SettingItem> item)
{
    if (item)
        items_.push_back(std::move(item));
}

SettingItem* UserSettingManager::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

std::shared_ptr<SettingItem> UserSettingManager::find(const char* key) const
{
    for (const auto& item : items_)
        if (sameKey(*item, key))
            return item;
    return {};
}

void UserSettingManager::remove(const char* key)
{
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (sameKey(**it, key)) {
            items_.erase(it);
            // The erase invalidates the iterator, so the loop must not go on.
            return;
        }
    }
}

void UserSettingManager::saveToRegistry(const char* path) const
{
    if (!path)
        return;
    zolib2::RegistryKey registry;
    if (!registry.create(path))
        return;
    // A negative value is stored as its 32-bit pattern: -1 becomes 0xFFFFFFFF and loadFromRegistry
    // turns it back into -1.
    for (const auto& item : items_)
        registry.setDword(item->key(), static_cast<std::uint32_t>(item->value()));
    registry.close();
}

bool UserSettingManager::loadFromRegistry(const char* path)
{
    if (!path)
        return false;
    zolib2::RegistryKey registry;
    if (!registry.open(path))
        return false;
    for (const auto& item : items_) {
        std::uint32_t value = 0;
        // An item whose value cannot be read keeps its current one, and the load still counts as
        // successful.
        if (registry.queryDword(item->key(), &value))
            item->setValue(static_cast<int>(value));
    }
    registry.close();
    return true;
}

void UserSettingManager::applyScenarioOptions(const XekReader& scenario, bool loadedFromRegistry)
{
    // Runs backwards so that erasing item i does not shift the items still to be visited.
    for (std::size_t i = items_.size(); i-- > 0;) {
        SettingItem& item = *items_[i];
        const std::string prefix = std::string("SETTING_ITEM_") + item.key();
        int enabled = scenario.getOptionInt(prefix + "_ENABLED", 1);
        int def = scenario.getOptionInt(prefix + "_DEFAULT", -1);
        // With stored values loaded and a default of 3, an enabled item keeps its stored value,
        // while a disabled one is set to 3 before it is erased, which other holders of the shared
        // item will see.
        if (def >= 0 && !(loadedFromRegistry && enabled != 0))
            item.setValue(def);
        if (enabled == 0)
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace qor
