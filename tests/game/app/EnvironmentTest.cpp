// The environment: the chain's order and teardown, what the layers
// register and in which order, and what is loaded after the chain and
// written back at exit.
#include "game/app/EnvBottomType.h"

#include "baselib/app/RegistryKey.h"
#include "baselib/platform/CodePage.h"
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

// Written to without a null check by the destructors below, so it must point to a live log for as
// long as any recording chain exists.
std::vector<std::string>* journal = nullptr;

// Logs only its destruction: the member named "1a" leaves the entry "~1a".
struct Member {
    explicit Member(std::string n) : name(std::move(n)) {}
    ~Member() { journal->push_back("~" + name); }
    std::string name;
};

// N labels the log entries and Succeeds is what initLayer returns. The nested Layer takes just the
// class below it, which is the shape EnvChain expects of a layer.
template <int N, bool Succeeds = true> struct Recording {
    template <class Below> class Layer : public Below {
    public:
        // The destructor's body runs before the members go and before the class below, so layer 1
        // logs "~layer1", then "~1b", then "~1a".
        ~Layer() override { journal->push_back("~layer" + std::to_string(N)); }
        // The members are made even when the layer reports failure, so a failed layer still has
        // something to tear down.
        bool initLayer()
        {
            journal->push_back("init" + std::to_string(N));
            first = std::make_unique<Member>(std::to_string(N) + "a");
            second = std::make_unique<Member>(std::to_string(N) + "b");
            return Succeeds;
        }
        // The order of declaration matters: second is destroyed before first, which puts b before
        // a in the expected logs.
        std::unique_ptr<Member> first;
        std::unique_ptr<Member> second;
    };
};

TEST(EnvironmentChain, RunsBottomFirstStopsAtTheFirstFailureAndGoesTopFirst)
{
    std::vector<std::string> log;
    journal = &log;
    {
        // The inner block destroys the chain before the log is compared, so the teardown is part
        // of the log.
        qor::EnvChain<Recording<1>::Layer, Recording<2>::Layer, Recording<3>::Layer> chain;
        EXPECT_TRUE(chain.initChain());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"init1", "init2", "init3", "~layer3", "~3b", "~3a", "~layer2",
                                             "~2b", "~2a", "~layer1", "~1b", "~1a"}));
    log.clear();
    {
        // Layer 2 fails, so layer 3 is not initialised. Its object exists all the same, because
        // the chain is one object built from nested bases, and its destructor runs with both
        // members still null. That is why "~layer3" appears without "~3b" and "~3a".
        qor::EnvChain<Recording<1>::Layer, Recording<2, false>::Layer, Recording<3>::Layer> chain;
        EXPECT_FALSE(chain.initChain());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"init1", "init2", "~layer3", "~layer2", "~2b", "~2a", "~layer1",
                                             "~1b", "~1a"}));
    // The log is a local of this test, so the pointer must not outlive it.
    journal = nullptr;
}

// A registry key no other test touches.
std::string registryFor(const TempDir& dir)
{
    // Uses the last part of the temporary directory's path as the name of the subkey, so each
    // directory gets a key of its own.
    return "Software\\VeltoTest\\" + std::filesystem::path(dir.path()).filename().string();
}

// The smallest scenario the tests share; they add options to it before writing. With nullopt the
// "REGISTRY" option is left out altogether, which is not the same as setting it to an empty
// string.
ScenarioBuilder scenario(const std::optional<std::string>& registry)
{
    ScenarioBuilder b;
    b.option("TITLE", std::string("EnvTest"));
    b.option("SYSTEM_CONTEXT_FILE", std::string("system.sdt"));
    // Comes back in the test of the layers' order as the bit count of readTextFlags.
    b.option("CPM_COUNT", 40);
    if (registry)
        b.option("REGISTRY", *registry);
    // The order of these two lines fixes the numbers: "score" is 0 and "seen" is 1. Tests address
    // "seen" by its number, so a variable added before it would shift that.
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
    // No window is given to this environment, which affects the list of settings expected below.
    qor::EnvBottomType env;
    ASSERT_TRUE(env.openScenario(path));
    ASSERT_TRUE(env.init());

    // The order of the records in context files.
    qor::VariableManager& variables = *env.variableManager;
    // The whole list is compared, so a holder that is added, dropped or moved by any layer fails
    // here. Changing the order also changes the layout of the saved records.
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
    // The system context has its own, shorter list and shares no holder with the game context.
    EXPECT_EQ(env.contextManager->getSystemContext().getHolders(),
              (std::vector<qor::ContextHolder*>{&variables.getSystemSerializer(),
                                                env.resourceReadCheckList.get(), env.readTextFlags.get()}));
    EXPECT_EQ(env.readTextFlags->getBitCount(), 40);

    // Names are collected in the order of registration, so the check covers the sequence as well
    // as the set of commands.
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
    // No audio setting is expected in this list, because the scenario names no audio class.
    for (int i = 0; i < env.userSettingManager->count(); ++i)
        settings.push_back(env.userSettingManager->itemAt(i)->key());
    EXPECT_EQ(settings, (std::vector<std::string>{"Skipmode", "VisualEffect", "MessageSpeed", "AutoClickWait",
                                                  "DefaultSaveLoadMethod"}));
    // The order of the items in every slot summary.
    std::vector<std::string> summary;
    // The local pointer keeps the summary alive while its entries are walked.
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
    // getCode lists an executor's numbers by index and ends with 0. Asking the decoder for each
    // number finds both a missing registration and a clash: if two executors list the same number,
    // the decoder can return only one of them and the other fails the comparison.
    for (qor::CodeCmdExecutor* executor : executors)
        for (int i = 0, code; (code = executor->getCode(i)) != 0; ++i)
            EXPECT_EQ(env.decoder->getExecutor(code), executor) << "command " << code;

    // The text feeder is in the list above for its own numbers and also serves as the decoder's
    // default.
    EXPECT_EQ(env.decoder->getDefaultExecutor(), env.textFeeder.get()) << "the scenario's text";
    // The tests' dummy sound device has a mixer, which the movies share.
    ASSERT_NE(env.audioPlayer->getDevice()->getMixer(), nullptr);
    EXPECT_NE(env.lightMovieCmdExecutor->getAudioSink(), nullptr);

    // The reader must use the environment's own cache object and not a second one.
    EXPECT_EQ(env.xekReader->getImageCache(), env.imageCache.get());
    // Without "REGISTRY" the context directory is the directory the scenario was read from.
    EXPECT_EQ(env.contextManager->getContextDirectory(), env.xekReader->getDirectory());
    // The header ends with the scenario's "TITLE", so it differs between games.
    EXPECT_EQ(env.contextManager->getGameHeader(), "QOR5 GAME CONTEXT FILE:EnvTest");
}

TEST(Environment, BuildsTheStageTreeAndItsLayers)
{
    TempDir dir;
    std::string path = dir.file("game.xek5");
    ScenarioBuilder b = scenario(std::nullopt);
    b.option("WINDOW_WIDTH", 320);
    b.option("WINDOW_HEIGHT", 200);
    ASSERT_TRUE(b.write(path));
    qor::EnvBottomType env;
    ASSERT_TRUE(env.openScenario(path));
    ASSERT_TRUE(env.init());

    EXPECT_EQ(env.getScreenComponent(), nullptr) << "no window, no root";
    qor::ScreenArea& stage = *env.screenArea;
    // The size comes from the two window options, with the origin at 0, 0.
    EXPECT_EQ(stage.getBounds(), (zolib2::Rect{0, 0, 320, 200}));
    EXPECT_TRUE(stage.isVisible());
    // Drawn back to front: the graphic plane behind the message frame.
    ASSERT_EQ(stage.getChildren(),
              (std::vector<zolib2::Component*>{env.graphArea.get(), env.textFrame.get()}));
    EXPECT_EQ(env.graphArea->getDepth(), 1000);
    EXPECT_EQ(env.graphArea->getBounds(), stage.getBounds())
        << "script layers inside it are not clipped away";
    EXPECT_EQ(env.textFrame->getDepth(), 0);
    EXPECT_TRUE(env.textFrame->isVisible() && env.graphArea->isVisible());
    // The text eater and the frame are one object seen through two types. The cast gives the base
    // pointer, so the comparison is between addresses of the same type.
    EXPECT_EQ(env.textEater.get(), static_cast<qor::TextEater*>(env.textFrame.get()));

    qor::LayerManager& layers = *env.layerManager;
    // Three fixed ids lead to components the environment already owns, so scripts can address them
    // like other layers.
    const std::pair<int, zolib2::Component*> globals[] = {
        {qor::LayerManager::ScreenLayerId, &stage},
        {qor::LayerManager::FrameLayerId, env.textFrame.get()},
        {qor::LayerManager::GraphLayerId, env.graphArea.get()}};
    for (const auto& [id, component] : globals) {
        EXPECT_TRUE(layers.isGlobalLayer(id)) << id;
        EXPECT_EQ(layers.getLayerComponent(id), component) << id;
    }
    // Each layer type must have registered its factory under its own type name; a kind without one
    // would give null.
    for (const char* kind : {qor::ImageLayer::TypeName, qor::ColorLayer::TypeName, qor::TextLayer::TypeName,
                             qor::UserCmdLayer::TypeName})
        EXPECT_NE(layers.createLayerOfType(kind), nullptr) << kind;

    // Only the message frame is hidden by the frame hider; the graphic plane is not in its list.
    EXPECT_EQ(env.qorFrameHider->getFrames(), (std::vector<zolib2::Component*>{env.textFrame.get()}));
    // The command in the manager is the same object that the environment keeps in its own member.
    EXPECT_EQ(env.userCmdManager->find("HideFrames"), env.userCmdHideFrames);
}

TEST(Environment, NamedAudioClassesGetTheirSettings)
{
    struct Class {
        int n;
        std::optional<std::string> name;
        std::optional<int> enabled, volume, parent;
    };
    // The volume option is the number of steps: left out it gives 7, 11 gives eleven choices, and
    // 0 or 1 gives no volume setting. The switch appears unless its option is 0. Class 2 asks for
    // both but has no name, so it gets neither.
    const Class classes[] = {
        {0, "BGM", {}, {}, {}}, // both, seven steps
        {1, "SE", 0, 1, 1},     // neither; its own number as parent is ignored
        {2, {}, 1, 5, 0},       // no name, no settings
        {3, "Voice", 0, 11, 0}, // the volume alone
        {4, "", 1, 7, 3},       // an empty name is no name
        {5, "Sys", 1, 0, {}},   // the switch alone
    };
    TempDir dir;
    std::string path = dir.file("game.xek5");
    ScenarioBuilder b = scenario(std::nullopt);
    // Options without a value are not written at all, so the defaults for missing options are
    // tested too. Class 1, for example, writes AUDIOCLASS1_PARENT as 1, while class 0 writes only
    // its name.
    for (const Class& c : classes) {
        const std::string prefix = "AUDIOCLASS" + std::to_string(c.n);
        if (c.name)
            b.option(prefix + "_NAME", *c.name);
        if (c.enabled)
            b.option(prefix + "_SETTING_ENABLED", *c.enabled);
        if (c.volume)
            b.option(prefix + "_SETTING_VOLUME", *c.volume);
        if (c.parent)
            b.option(prefix + "_PARENT", *c.parent);
    }
    ASSERT_TRUE(b.write(path));
    qor::EnvBottomType env;
    ASSERT_TRUE(env.openScenario(path));
    ASSERT_TRUE(env.init());

    // The defaulted comparison lets the whole list be checked at once, order included.
    struct Seen {
        std::string key, name;
        int choices;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> audio;
    for (int i = 0; i < env.userSettingManager->count(); ++i) {
        const qor::SettingItem& item = *env.userSettingManager->itemAt(i);
        // The manager also holds settings that have nothing to do with audio, so the list is
        // narrowed by the key's prefix.
        if (std::string(item.key()).starts_with("AudioClass"))
            audio.push_back({item.key(), item.displayName(), item.choiceCount()});
    }
    // The display names are in code page 932, so the expected endings are spelled as bytes and
    // don't depend on the encoding of this source. The conversion further down confirms that the
    // bytes match the text.
    const std::string allowed = "\x8b\x96\x89\xc2", volume = "\x89\xb9\x97\xca"; // "許可", "音量"
    // The settings follow the class numbers, with the switch before the volume. Classes 1, 2 and 4
    // leave no entry.
    EXPECT_EQ(audio, (std::vector<Seen>{{"AudioClass0Enabled", "BGM" + allowed, 2},
                                        {"AudioClass0Volume", "BGM" + volume, 7},
                                        {"AudioClass3Volume", "Voice" + volume, 11},
                                        {"AudioClass5Enabled", "Sys" + allowed, 2}}));
    EXPECT_EQ(zolib2::platform::cp932ToUtf8(allowed + volume), "許可音量");

    // Class 1 names itself as parent and ends up with none, which is -1.
    EXPECT_EQ(env.audioManager->getClassParent(1), -1);
    EXPECT_EQ(env.audioManager->getClassParent(3), 0);
    // The parent is kept even though class 4 has an empty name and so no settings.
    EXPECT_EQ(env.audioManager->getClassParent(4), 3);
}

TEST(Environment, WithoutAScenarioTheChainStopsAtItsCore)
{
    qor::EnvBottomType env;
    // The failed open is not fatal by itself: init may still be called and reports the failure.
    EXPECT_FALSE(env.openScenario("/nonexistent/game.xek5"));
    EXPECT_FALSE(env.init());
    EXPECT_EQ(env.userCmdManager, nullptr) << "no layer above the core ran";
    // Still false, so nothing counts as loaded when this environment is destroyed.
    EXPECT_FALSE(env.settingsLoaded);
}

TEST(Environment, TheSystemContextIsLoadedOnceAndSavedOnlyAfterItWasLoaded)
{
    TempDir dir;
    std::string path = dir.file("game.xek5");
    ASSERT_TRUE(scenario(std::nullopt).write(path));
    const int seen = 1; // "seen" is the second int variable
    {
        // Opened but not initialised, then destroyed at the end of the block.
        qor::EnvBottomType env;
        ASSERT_TRUE(env.openScenario(path));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("system.sdt"))) << "a start-up that stopped saves nothing";
    {
        qor::EnvBottomType env;
        ASSERT_TRUE(env.openScenario(path));
        ASSERT_TRUE(env.init());
        // Changed after loading, so only the save at destruction can carry 42 over to the next
        // start.
        env.variableManager->setInt(seen, 42);
        env.resourceReadCheckList->markRead(0);
        EXPECT_TRUE(env.init()) << "a second call changes nothing";
        EXPECT_EQ(env.variableManager->getInt(seen), 42);
    }
    // The file is written by the destructor, so it can be checked only after the block has ended.
    ASSERT_TRUE(std::filesystem::exists(dir.file("system.sdt")));
    qor::EnvBottomType env;
    ASSERT_TRUE(env.openScenario(path));
    ASSERT_TRUE(env.init());
    // A fresh environment has no other source for 42 than the file.
    EXPECT_EQ(env.variableManager->getInt(seen), 42);
}

TEST(Environment, SavesGoWhereTheRegistryNamesTheContextDirectory)
{
    TempDir dir;
    std::string registry = registryFor(dir);
    std::string path = dir.file("game.xek5");
    ASSERT_TRUE(scenario(registry).write(path));
    // The directory is made before the start, so the environment finds it in place when it reads
    // the value below.
    std::string saves = dir.file("saves");
    std::filesystem::create_directory(saves);
    zolib2::platform::KeyStore key;
    ASSERT_TRUE(key.open("HKEY_CURRENT_USER", registry, true));
    // The value must be stored before init, since the context directory is chosen during the
    // start.
    ASSERT_TRUE(key.set("ContextDirectory", "REG_SZ", saves));
    {
        qor::EnvBottomType env;
        ASSERT_TRUE(env.openScenario(path));
        ASSERT_TRUE(env.init());
        EXPECT_EQ(env.contextManager->getContextDirectory(), saves);
    }
    // The system context follows the redirected directory too, under the file name set in the
    // scenario.
    EXPECT_TRUE(std::filesystem::exists(saves + "/system.sdt"));
}

// A setting over a plain int, values 0 to 3.
class TestSetting : public qor::SettingItem {
public:
    // Keeps the pointer and not a copy, so the text must outlive the setting. The string literals
    // used here do.
    explicit TestSetting(const char* key) : key_(key) {}
    const char* displayName() const override { return key_; }
    const char* key() const override { return key_; }
    int choiceCount() const override { return 4; }
    // An index outside 0 to 3 gives null and not an empty label.
    const char* choiceLabel(int index) const override { return index >= 0 && index < 4 ? "x" : nullptr; }
    int value() const override { return value_; }
    // Stores the value without checking its range, so a test sees exactly what the loading code
    // passed in.
    void setValue(int value) override { value_ = value; }

private:
    const char* key_;
    int value_ = 0;
};

// Global because the chain creates its layers itself and EnvTestSettings has no constructor
// argument through which to receive them. The same pointers let a test read and change the values
// from outside.
std::shared_ptr<TestSetting> alpha, beta;

// Must stand above EnvUserSettingManager in the chain, because it uses the manager that the lower
// layer created. The items have to be added during the chain, since stored values are applied
// after it.
template <class Below> class EnvTestSettings : public Below {
public:
    bool initLayer()
    {
        // The explicit this is needed because the member comes from a base that depends on the
        // template parameter.
        this->userSettingManager->add(alpha);
        this->userSettingManager->add(beta);
        return true;
    }
};

using SettingsEnv = qor::EnvBottomOf<qor::EnvChain<qor::EnvCore, qor::EnvAppImporter, qor::EnvUserCmdManager,
                                                   qor::EnvUserSettingManager, EnvTestSettings>>;

// A missing key and an unreadable value both give nullopt, so a test can tell "not stored" from a
// stored 0.
std::optional<std::uint32_t> storedDword(const std::string& registry, const char* name)
{
    zolib2::RegistryKey key;
    std::uint32_t value = 0;
    if (!key.open(registry) || !key.queryDword(name, &value))
        return std::nullopt;
    return value;
}

// A count of -1 means that there was no setting manager, as when init was not called.
struct SettingsSeen {
    int alpha, beta, count;
};

// One start: the settings as init left them; Alpha is set to `alphaAtExit`
// before the environment goes.
SettingsSeen startWithSettings(const std::string& file, bool init, int alphaAtExit)
{
    // New settings begin at 0, so any other value seen after init was put there by the environment
    // and not left over from an earlier start.
    alpha = std::make_shared<TestSetting>("Alpha");
    beta = std::make_shared<TestSetting>("Beta");
    SettingsEnv env;
    EXPECT_TRUE(env.openScenario(file));
    if (init) {
        EXPECT_TRUE(env.init());
    }
    // Copied before alpha is changed, so the result shows the state after loading and not the
    // value meant for the exit.
    SettingsSeen seen{alpha->value(), beta->value(),
                      env.userSettingManager ? env.userSettingManager->count() : -1};
    // The environment is destroyed when the function returns, after this line, so this is the
    // value it finds when writing back.
    alpha->setValue(alphaAtExit);
    return seen;
}

TEST(Environment, SettingsAreLoadedAfterTheChainAndWrittenBackOnlyWhenLoaded)
{
    TempDir dir;
    const std::string registry = registryFor(dir);
    const std::string withRegistry = dir.file("with.xek5"), withoutRegistry = dir.file("without.xek5");
    // Two scenarios with the same options, one with a registry key and one without, so the later
    // differences come from "REGISTRY" alone.
    for (const auto& [file, key] :
         {std::pair{withRegistry, std::optional(registry)}, {withoutRegistry, {}}}) {
        ScenarioBuilder b = scenario(key);
        b.option("SETTING_ITEM_Alpha_DEFAULT", 2);
        b.option("SETTING_ITEM_Beta_ENABLED", 0);
        b.option("SETTING_ITEM_Beta_DEFAULT", 1);
        ASSERT_TRUE(b.write(file));
    }

    // Alpha is set to 3 here as well, so a write at exit would leave a value for the next check to
    // find.
    startWithSettings(withRegistry, false, 3);
    EXPECT_FALSE(storedDword(registry, "Alpha")) << "a start-up that stopped writes no settings";

    // Nothing stored yet: both take the scenario's defaults; the hidden one
    // is dropped and never written.
    SettingsSeen first = startWithSettings(withRegistry, true, 3);
    // Alpha goes from 0 to its default 2 and is then set to 3 for the exit. Beta gets its default
    // 1 although "ENABLED" is 0, and is then removed, which leaves a count of 1.
    EXPECT_EQ(first.alpha, 2);
    EXPECT_EQ(first.beta, 1);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(storedDword(registry, "Alpha"), 3u);
    EXPECT_FALSE(storedDword(registry, "Beta"));

    // A stored value wins over the default of an item that is shown.
    EXPECT_EQ(startWithSettings(withRegistry, true, 3).alpha, 3);

    // Without "REGISTRY" the defaults apply at every start.
    EXPECT_EQ(startWithSettings(withoutRegistry, true, 0).alpha, 2);
    // The start before this one ended with alpha at 0. Had that been stored anywhere, this start
    // would read 0 and not 2.
    EXPECT_EQ(startWithSettings(withoutRegistry, true, 0).alpha, 2);
    // The globals share ownership of the settings, so they are released here and not at the end of
    // the process.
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
    // Values from -2 to 79 are kept; -3 and 80 lie just outside and become -1. A missing value or
    // one of the wrong type leaves the variable alone, so it stays at 7. Negative ids are stored
    // as their unsigned 32-bit pattern.
    const Case cases[] = {
        {std::nullopt, false, before},
        {5, false, 5},
        {79, false, 79},
        {static_cast<std::uint32_t>(-2), false, -2},
        {static_cast<std::uint32_t>(-3), false, -1},
        {80, false, -1},
        {5, true, before}, // not a DWORD
    };
    // Each case has its own directory and therefore its own key, so the 12 written by one case is
    // not read by the next.
    for (const Case& c : cases) {
        TempDir dir;
        const std::string registry = registryFor(dir);
        std::string path = dir.file("game.xek5");
        ASSERT_TRUE(scenario(registry).write(path));
        if (c.stored) {
            zolib2::platform::KeyStore key;
            ASSERT_TRUE(key.open("HKEY_CURRENT_USER", registry, true));
            // A DWORD is stored with its lowest byte first: 79 becomes 4f 00 00 00 and -2 becomes
            // fe ff ff ff.
            std::string bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[static_cast<std::size_t>(i)] = static_cast<char>(*c.stored >> (8 * i));
            // The string case stores "5" under the same name, so only the type differs from the
            // case that reads 5.
            ASSERT_TRUE(c.asString ? key.set("LastSaveSlotId", "REG_SZ", "5")
                                   : key.set("LastSaveSlotId", "REG_DWORD", bytes));
        }
        // Set before the start, so a value that was not read can be recognised by the 7 still
        // being there.
        velto::lastSaveSlotId = before;
        {
            qor::EnvBottomType env;
            ASSERT_TRUE(env.openScenario(path));
            ASSERT_TRUE(env.init());
            EXPECT_EQ(velto::lastSaveSlotId, c.read) << (c.stored ? *c.stored : 0u);
            // Different from all the values in the cases, so finding it in the registry proves
            // that the exit wrote it.
            velto::lastSaveSlotId = 12;
        }
        // Holds for every case, so a stored value that was out of range or a string is replaced as
        // well.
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
        // The 12 left by the last case is still there, so init neither read another id nor reset
        // this one.
        EXPECT_EQ(velto::lastSaveSlotId, 12);
    }
    // The id is global and would otherwise carry the 12 into the tests that run later.
    velto::lastSaveSlotId = -1;
}

} // namespace
