// The setting items' list, their registry persistence over the key store,
// and the scenario's defaults and hidden items.
#include "engine/script/UserSettingManager.h"
#include "baselib/app/RegistryKey.h"
#include "baselib/platform/KeyStore.h"
#include "engine/script/SettingItem.h"
#include "tests/support/TempDir.h"
#include "tools/assembler/LoadedScenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

using qor::UserSettingManager;

// An item over a plain int, with values 0..3.
class IntItem : public qor::SettingItem {
public:
    // The item keeps a reference to the test's own int, so a load or a default shows up directly
    // in that variable, which must outlive the item.
    IntItem(std::string key, int& target) : key_(std::move(key)), target_(target) {}
    const char* displayName() const override { return key_.c_str(); }
    const char* key() const override { return key_.c_str(); }
    int choiceCount() const override { return 4; }
    const char* choiceLabel(int index) const override { return index >= 0 && index < 4 ? "x" : nullptr; }
    int value() const override { return target_; }
    // There is no range check here, so values outside the four choices, such as -3 or 9, pass
    // through unchanged. The round trip test relies on this.
    void setValue(int value) override { target_ = value; }

private:
    std::string key_;
    int& target_;
};

class UserSettings : public testing::Test {
protected:
    static constexpr const char* Path = "Software\\Velto\\SettingsTest";

    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment. The items are then added in the order Speed,
    // Mode, Effect, which gives the indexes 0, 1 and 2 used by the list test.
    void SetUp() override
    {
        // A folder of its own, so the registry starts empty.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved_ = old;
        ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
        manager.add(std::make_shared<IntItem>("Speed", speed));
        manager.add(std::make_shared<IntItem>("Mode", mode));
        manager.add(std::make_shared<IntItem>("Effect", effect));
    }
    void TearDown() override
    {
        // An empty optional means the variable was unset before the test, so it is removed again
        // rather than left as an empty string.
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // The DWORD stored under the test key, or -1000 when there is none.
    int stored(const char* name)
    {
        zolib2::RegistryKey key;
        std::uint32_t value = 0;
        if (!key.open(Path) || !key.queryDword(name, &value))
            return -1000;
        // The cast restores the sign: a stored 0xFFFFFFFD comes back as -3.
        return static_cast<int>(value);
    }

    velto::test::TempDir dir_;
    std::optional<std::string> saved_;
    int speed = 2, mode = 1, effect = 0;
    // Declared after the ints, so it is destroyed before them and its items do not outlive the
    // variables they refer to.
    UserSettingManager manager;
};

TEST_F(UserSettings, ListFindAndRemove)
{
    EXPECT_EQ(manager.count(), 3);
    EXPECT_EQ(manager.itemAt(-1), nullptr);
    EXPECT_EQ(manager.itemAt(3), nullptr);
    EXPECT_STREQ(manager.itemAt(1)->key(), "Mode");
    EXPECT_EQ(manager.find("Mode").get(), manager.itemAt(1));
    // Keys are matched with regard to case.
    EXPECT_EQ(manager.find("mode"), nullptr);
    manager.add(nullptr);
    manager.remove("Nothing");
    EXPECT_EQ(manager.count(), 3);
    manager.remove("Mode");
    EXPECT_EQ(manager.count(), 2);
    // Removal closes the gap, so Effect moves from index 2 to index 1.
    EXPECT_STREQ(manager.itemAt(1)->key(), "Effect");
}

TEST_F(UserSettings, ValuesRoundTripThroughTheRegistry)
{
    EXPECT_FALSE(manager.loadFromRegistry(Path)) << "no key yet";
    EXPECT_EQ(speed, 2);
    manager.saveToRegistry(Path);
    EXPECT_EQ(stored("Speed"), 2);
    EXPECT_EQ(stored("Mode"), 1);

    speed = -3;
    manager.saveToRegistry(Path);
    // 9 matches none of the saved values, so the checks below can pass only if the load really
    // overwrote all three variables.
    speed = mode = effect = 9;
    ASSERT_TRUE(manager.loadFromRegistry(Path));
    EXPECT_EQ(speed, -3) << "a negative value comes back as it was";
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(effect, 0);

    // A removed item is neither written nor read.
    manager.remove("Effect");
    effect = 3;
    manager.saveToRegistry(Path);
    EXPECT_EQ(stored("Effect"), 0) << "the old value stays, untouched";
    // 5 differs from the 0 still in the registry and from the 3 held during the save, so keeping
    // it shows that the load skipped the removed item.
    effect = 5;
    manager.loadFromRegistry(Path);
    EXPECT_EQ(effect, 5);

    manager.saveToRegistry(nullptr);
    EXPECT_FALSE(manager.loadFromRegistry(nullptr));
}

TEST_F(UserSettings, OnlyDwordValuesAreTaken)
{
    zolib2::platform::KeyStore store;
    ASSERT_TRUE(store.open("HKEY_CURRENT_USER", Path, true));
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would end after the first byte. All three values carry the same four bytes, so only the type
    // name can decide which is taken.
    ASSERT_TRUE(store.set("Speed", "REG_SZ", std::string("\x03\x00\x00\x00", 4)));
    ASSERT_TRUE(store.set("Mode", "REG_BINARY", std::string("\x03\x00\x00\x00", 4)));
    ASSERT_TRUE(store.set("Effect", "REG_DWORD", std::string("\x03\x00\x00\x00", 4)));
    store.close();
    // Values of another type do not make the load fail; their items simply keep what they had.
    ASSERT_TRUE(manager.loadFromRegistry(Path));
    EXPECT_EQ(speed, 2);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(effect, 3);
}

TEST_F(UserSettings, ScenarioOptionsGiveDefaultsAndHideItems)
{
    struct Case {
        const char* what;
        std::optional<int> enabled, def;
        // Handed to applyScenarioOptions as the sign that stored settings were read. No registry
        // is used in this test.
        bool loaded;
        int value; // of "Mode", stored value 1
        bool listed;
    };
    const Case cases[] = {
        {"no options", {}, {}, false, 1, true},
        {"a default without stored settings", {}, 3, false, 3, true},
        {"a stored value wins over the default", {}, 3, true, 1, true},
        {"a negative default is none", {}, -1, false, 1, true},
        {"hidden items take their default always", 0, 2, true, 2, false},
        {"hidden without a default", 0, {}, true, 1, false},
    };
    for (const Case& c : cases) {
        velto::tools::ScenarioBuilder s;
        // An option left out is a different case from one set to 0, so it is added only when the
        // optional holds a value.
        if (c.enabled)
            s.option("SETTING_ITEM_Mode_ENABLED", *c.enabled);
        if (c.def)
            s.option("SETTING_ITEM_Mode_DEFAULT", *c.def);
        // Effect is the visible control item: its default 2 replaces the initial 0 only when
        // nothing was loaded, whatever the case does to Mode.
        s.option("SETTING_ITEM_Effect_DEFAULT", 2);
        s.code().end();
        velto::tools::LoadedScenario scenario(s);
        UserSettingManager settings;
        int m = 1, e = 0;
        settings.add(std::make_shared<IntItem>("Mode", m));
        settings.add(std::make_shared<IntItem>("Effect", e));
        settings.applyScenarioOptions(scenario.reader(), c.loaded);
        EXPECT_EQ(m, c.value) << c.what;
        EXPECT_EQ(settings.find("Mode") != nullptr, c.listed) << c.what;
        EXPECT_EQ(e, c.loaded ? 0 : 2) << c.what;
        // Effect is last in every case, at index 1 while Mode is listed and at index 0 once Mode
        // is hidden.
        EXPECT_STREQ(settings.itemAt(settings.count() - 1)->key(), "Effect") << c.what;
    }
}

} // namespace
