// The environment: the chain's order and teardown, what the layers
// register and in which order, and what is loaded after the chain and
// written back at exit.
#include "game/app/EnvBottomType.h"

#include "baselib/app/RegistryKey.h"
#include "baselib/platform/KeyStore.h"
#include "engine/script/ContextSummary.h"
#include "engine/script/SettingItem.h"
#include "engine/script/UserCmd.h"
#include "game/app/LastSaveSlot.h"
#include "tests/support/TempDir.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using velto::test::TempDir;
using velto::tools::ScenarioBuilder;

std::vector<std::string>* journal = nullptr;

struct Member {
    explicit Member(std::string n) : name(std::move(n)) {}
    ~Member() { journal->push_back("~" + name); }
    std::string name;
};

template <int N, bool Succeeds = true> struct Recording {
    template <class Below> class Layer : public Below {
    public:
        ~Layer() override { journal->push_back("~layer" + std::to_string(N)); }
        bool initLayer()
        {
            journal->push_back("init" + std::to_string(N));
            first = std::make_unique<Member>(std::to_string(N) + "a");
            second = std::make_unique<Member>(std::to_string(N) + "b");
            return Succeeds;
        }
        std::unique_ptr<Member> first;
        std::unique_ptr<Member> second;
    };
};

TEST(EnvironmentChain, RunsBottomFirstStopsAtTheFirstFailureAndGoesTopFirst)
{
    std::vector<std::string> log;
    journal = &log;
    {
        qor::EnvChain<Recording<1>::Layer, Recording<2>::Layer, Recording<3>::Layer> chain;
        EXPECT_TRUE(chain.initChain());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"init1", "init2", "init3", "~layer3", "~3b", "~3a", "~layer2",
                                             "~2b", "~2a", "~layer1", "~1b", "~1a"}));
    log.clear();
    {
        qor::EnvChain<Recording<1>::Layer, Recording<2, false>::Layer, Recording<3>::Layer> chain;
        EXPECT_FALSE(chain.initChain());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"init1", "init2", "~layer3", "~layer2", "~2b", "~2a", "~layer1",
                                             "~1b", "~1a"}));
    journal = nullptr;
}

// A registry key no other test touches.
std::string registryFor(const TempDir& dir)
{
    return "Software\\VeltoTest\\" + std::filesystem::path(dir.path()).filename().string();
}

ScenarioBuilder scenario(const std::optional<std::string>& registry)
{
    ScenarioBuilder b;
    b.option("TITLE", std::string("EnvTest"));
    b.option("SYSTEM_CONTEXT_FILE", std::string("system.sdt"));
    b.option("CPM_COUNT", 40);
    if (registry)
        b.option("REGISTRY", *registry);
    b.intVariable("score");
    b.intVariable("seen", true);
    b.code().label("start");
    b.code().end();
    return b;
}

TEST(Environment, RegistersInTheOrderOfItsLayers)
{
    TempDir dir;
    std::string path = dir.file("game.xek5");
    ASSERT_TRUE(scenario(std::nullopt).write(path));
    qor::EnvBottomType env;
    ASSERT_TRUE(env.openScenario(path));
    ASSERT_TRUE(env.init());

    // The order of the records in context files.
    qor::VariableManager& variables = *env.variableManager;
    EXPECT_EQ(env.contextManager->getGameContext().getHolders(),
              (std::vector<qor::ContextHolder*>{&variables.getGameSerializer(),
                                                &variables.getAutoVariables(),
                                                env.decoder.get(),
                                                env.randomGenerator.get(),
                                                env.cmdParamCmdExecutor.get(),
                                                env.presetPosContainer.get(),
                                                env.execSpeed.get(),
                                                env.skipmodeCmdExecutor.get(),
                                                env.layerManager.get(),
                                                env.textHistoryBuffer.get(),
                                                env.screenArea.get(),
                                                env.graphArea.get(),
                                                env.textFrame.get(),
                                                env.graphCmdExecutor.get(),
                                                env.textCmdExecutor.get(),
                                                env.selectCmdExecutor.get(),
                                                env.dynamicLayerController.get(),
                                                env.layerInputCmdExecutor.get(),
                                                env.textFeeder.get(),
                                                env.clickCmdExecutor.get(),
                                                env.frameHiderCmdExecutor.get(),
                                                env.audioManager.get(),
                                                env.autoClickManager.get(),
                                                env.contextSummarizerChapter.get(),
                                                env.saveEnabled.get(),
                                                env.loadEnabled.get()}));
    EXPECT_EQ(env.contextManager->getSystemContext().getHolders(),
              (std::vector<qor::ContextHolder*>{&variables.getSystemSerializer(),
                                                env.resourceReadCheckList.get(), env.readTextFlags.get()}));
    EXPECT_EQ(env.readTextFlags->getBitCount(), 40);

    std::vector<std::string> names;
    for (const auto& command : env.userCmdManager->getCommands())
        names.push_back(command->name());
    EXPECT_EQ(names, (std::vector<std::string>{"FastSpeed",
                                               "NormalSpeed",
                                               "ToggleSpeed",
                                               "HideFrames",
                                               "AutoClickOn",
                                               "AutoClickOff",
                                               "AutoClickToggle",
                                               "MainMenu",
                                               "SkipCommand",
                                               "SkipFeed",
                                               "Exit",
                                               "Save",
                                               "Load",
                                               "QuickSave",
                                               "QuickLoad",
                                               "Restart",
                                               "Config",
                                               "MessageHistory",
                                               "DefaultSave",
                                               "DefaultLoad"}));
    // The screen mode joins only with a window to switch.
    std::vector<std::string> settings;
    for (int i = 0; i < env.userSettingManager->count(); ++i)
        settings.push_back(env.userSettingManager->itemAt(i)->key());
    EXPECT_EQ(settings, (std::vector<std::string>{"Skipmode", "VisualEffect", "MessageSpeed", "AutoClickWait",
                                                  "DefaultSaveLoadMethod"}));
    // The order of the items in every slot summary.
    std::vector<std::string> summary;
    std::shared_ptr<qor::ContextSummary> current = env.contextManager->makeCurrentSummary();
    for (const auto& entry : current->getEntries())
        summary.push_back(entry.first);
    EXPECT_EQ(summary, (std::vector<std::string>{"date", "chapter", "comment", "thumbnail"}));

    // Every number an executor lists reaches it.
    std::vector<qor::CodeCmdExecutor*> executors = {env.decoderCmdExecutor.get(),
                                                    env.calcCmdExecutor.get(),
                                                    env.cmdParamCmdExecutor.get(),
                                                    env.resourceCmdExecutor.get(),
                                                    env.imageResourceCmdExecutor.get(),
                                                    env.skipmodeCmdExecutor.get(),
                                                    env.waitCmdExecutor.get(),
                                                    env.lightMovieCmdExecutor.get(),
                                                    env.audioCmdExecutor.get(),
                                                    env.contextCmdExecutor.get(),
                                                    env.presetPosCmdExecutor.get(),
                                                    env.layerManagerCmdExecutor.get(),
                                                    env.screenCmdExecutor.get(),
                                                    env.graphCmdExecutor.get(),
                                                    env.textCmdExecutor.get(),
                                                    env.textHistCmdExecutor.get(),
                                                    env.selectCmdExecutor.get(),
                                                    env.imageLayerCmdExecutor.get(),
                                                    env.colorLayerCmdExecutor.get(),
                                                    env.textLayerCmdExecutor.get(),
                                                    env.dynamicLayerControllerCmdExecutor.get(),
                                                    env.layerInputCmdExecutor.get(),
                                                    env.userCmdLayerCmdExecutor.get(),
                                                    env.textFeeder.get(),
                                                    env.clickCmdExecutor.get(),
                                                    env.autoClickCmdExecutor.get(),
                                                    env.albumModelCmdExecutor.get(),
                                                    env.albumWindowCmdExecutor.get()};
    for (qor::CodeCmdExecutor* executor : executors)
        for (int i = 0, code; (code = executor->getCode(i)) != 0; ++i)
            EXPECT_EQ(env.decoder->getExecutor(code), executor) << "command " << code;

    EXPECT_EQ(env.decoder->getDefaultExecutor(), env.textFeeder.get()) << "the scenario's text";

    EXPECT_EQ(env.xekReader->getImageCache(), env.imageCache.get());
    EXPECT_EQ(env.contextManager->getContextDirectory(), env.xekReader->getDirectory());
    EXPECT_EQ(env.contextManager->getGameHeader(), "QOR5 GAME CONTEXT FILE:EnvTest");
}

TEST(Environment, WithoutAScenarioTheChainStopsAtItsCore)
{
    qor::EnvBottomType env;
    EXPECT_FALSE(env.openScenario("/nonexistent/game.xek5"));
    EXPECT_FALSE(env.init());
    EXPECT_EQ(env.userCmdManager, nullptr) << "no layer above the core ran";
    EXPECT_FALSE(env.settingsLoaded);
}

TEST(Environment, TheSystemContextIsLoadedOnceAndSavedOnlyAfterItWasLoaded)
{
    TempDir dir;
    std::string path = dir.file("game.xek5");
    ASSERT_TRUE(scenario(std::nullopt).write(path));
    const int seen = 1; // "seen" is the second int variable
    {
        qor::EnvBottomType env;
        ASSERT_TRUE(env.openScenario(path));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("system.sdt"))) << "a start-up that stopped saves nothing";
    {
        qor::EnvBottomType env;
        ASSERT_TRUE(env.openScenario(path));
        ASSERT_TRUE(env.init());
        env.variableManager->setInt(seen, 42);
        env.resourceReadCheckList->markRead(0);
        EXPECT_TRUE(env.init()) << "a second call changes nothing";
        EXPECT_EQ(env.variableManager->getInt(seen), 42);
    }
    ASSERT_TRUE(std::filesystem::exists(dir.file("system.sdt")));
    qor::EnvBottomType env;
    ASSERT_TRUE(env.openScenario(path));
    ASSERT_TRUE(env.init());
    EXPECT_EQ(env.variableManager->getInt(seen), 42);
}

TEST(Environment, SavesGoWhereTheRegistryNamesTheContextDirectory)
{
    TempDir dir;
    std::string registry = registryFor(dir);
    std::string path = dir.file("game.xek5");
    ASSERT_TRUE(scenario(registry).write(path));
    std::string saves = dir.file("saves");
    std::filesystem::create_directory(saves);
    zolib2::platform::KeyStore key;
    ASSERT_TRUE(key.open("HKEY_CURRENT_USER", registry, true));
    ASSERT_TRUE(key.set("ContextDirectory", "REG_SZ", saves));
    {
        qor::EnvBottomType env;
        ASSERT_TRUE(env.openScenario(path));
        ASSERT_TRUE(env.init());
        EXPECT_EQ(env.contextManager->getContextDirectory(), saves);
    }
    EXPECT_TRUE(std::filesystem::exists(saves + "/system.sdt"));
}

// A setting over a plain int, values 0 to 3.
class TestSetting : public qor::SettingItem {
public:
    explicit TestSetting(const char* key) : key_(key) {}
    const char* displayName() const override { return key_; }
    const char* key() const override { return key_; }
    int choiceCount() const override { return 4; }
    const char* choiceLabel(int index) const override { return index >= 0 && index < 4 ? "x" : nullptr; }
    int value() const override { return value_; }
    void setValue(int value) override { value_ = value; }

private:
    const char* key_;
    int value_ = 0;
};

std::shared_ptr<TestSetting> alpha, beta;

template <class Below> class EnvTestSettings : public Below {
public:
    bool initLayer()
    {
        this->userSettingManager->add(alpha);
        this->userSettingManager->add(beta);
        return true;
    }
};

using SettingsEnv = qor::EnvBottomOf<qor::EnvChain<qor::EnvCore, qor::EnvAppImporter, qor::EnvUserCmdManager,
                                                   qor::EnvUserSettingManager, EnvTestSettings>>;

std::optional<std::uint32_t> storedDword(const std::string& registry, const char* name)
{
    zolib2::RegistryKey key;
    std::uint32_t value = 0;
    if (!key.open(registry) || !key.queryDword(name, &value))
        return std::nullopt;
    return value;
}

struct SettingsSeen {
    int alpha, beta, count;
};

// One start: the settings as init left them; Alpha is set to `alphaAtExit`
// before the environment goes.
SettingsSeen startWithSettings(const std::string& file, bool init, int alphaAtExit)
{
    alpha = std::make_shared<TestSetting>("Alpha");
    beta = std::make_shared<TestSetting>("Beta");
    SettingsEnv env;
    EXPECT_TRUE(env.openScenario(file));
    if (init) {
        EXPECT_TRUE(env.init());
    }
    SettingsSeen seen{alpha->value(), beta->value(),
                      env.userSettingManager ? env.userSettingManager->count() : -1};
    alpha->setValue(alphaAtExit);
    return seen;
}

TEST(Environment, SettingsAreLoadedAfterTheChainAndWrittenBackOnlyWhenLoaded)
{
    TempDir dir;
    const std::string registry = registryFor(dir);
    const std::string withRegistry = dir.file("with.xek5"), withoutRegistry = dir.file("without.xek5");
    for (const auto& [file, key] :
         {std::pair{withRegistry, std::optional(registry)}, {withoutRegistry, {}}}) {
        ScenarioBuilder b = scenario(key);
        b.option("SETTING_ITEM_Alpha_DEFAULT", 2);
        b.option("SETTING_ITEM_Beta_ENABLED", 0);
        b.option("SETTING_ITEM_Beta_DEFAULT", 1);
        ASSERT_TRUE(b.write(file));
    }

    startWithSettings(withRegistry, false, 3);
    EXPECT_FALSE(storedDword(registry, "Alpha")) << "a start-up that stopped writes no settings";

    // Nothing stored yet: both take the scenario's defaults; the hidden one
    // is dropped and never written.
    SettingsSeen first = startWithSettings(withRegistry, true, 3);
    EXPECT_EQ(first.alpha, 2);
    EXPECT_EQ(first.beta, 1);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(storedDword(registry, "Alpha"), 3u);
    EXPECT_FALSE(storedDword(registry, "Beta"));

    // A stored value wins over the default of an item that is shown.
    EXPECT_EQ(startWithSettings(withRegistry, true, 3).alpha, 3);

    // Without "REGISTRY" the defaults apply at every start.
    EXPECT_EQ(startWithSettings(withoutRegistry, true, 0).alpha, 2);
    EXPECT_EQ(startWithSettings(withoutRegistry, true, 0).alpha, 2);
    alpha.reset();
    beta.reset();
}

TEST(Environment, LastSaveSlotIdIsReadInRangeAndWrittenBack)
{
    struct Case {
        std::optional<std::uint32_t> stored; // none: no value
        bool asString;
        int read;
    };
    const int before = 7;
    const Case cases[] = {
        {std::nullopt, false, before},
        {5, false, 5},
        {79, false, 79},
        {static_cast<std::uint32_t>(-2), false, -2},
        {static_cast<std::uint32_t>(-3), false, -1},
        {80, false, -1},
        {5, true, before}, // not a DWORD
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string registry = registryFor(dir);
        std::string path = dir.file("game.xek5");
        ASSERT_TRUE(scenario(registry).write(path));
        if (c.stored) {
            zolib2::platform::KeyStore key;
            ASSERT_TRUE(key.open("HKEY_CURRENT_USER", registry, true));
            std::string bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[static_cast<std::size_t>(i)] = static_cast<char>(*c.stored >> (8 * i));
            ASSERT_TRUE(c.asString ? key.set("LastSaveSlotId", "REG_SZ", "5")
                                   : key.set("LastSaveSlotId", "REG_DWORD", bytes));
        }
        velto::lastSaveSlotId = before;
        {
            qor::EnvBottomType env;
            ASSERT_TRUE(env.openScenario(path));
            ASSERT_TRUE(env.init());
            EXPECT_EQ(velto::lastSaveSlotId, c.read) << (c.stored ? *c.stored : 0u);
            velto::lastSaveSlotId = 12;
        }
        EXPECT_EQ(storedDword(registry, "LastSaveSlotId"), 12u);
    }

    // No "REGISTRY": neither read nor written.
    TempDir dir;
    std::string path = dir.file("game.xek5");
    ASSERT_TRUE(scenario(std::nullopt).write(path));
    {
        qor::EnvBottomType env;
        ASSERT_TRUE(env.openScenario(path));
        ASSERT_TRUE(env.init());
        EXPECT_EQ(velto::lastSaveSlotId, 12);
    }
    velto::lastSaveSlotId = -1;
}

} // namespace
