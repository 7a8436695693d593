// The environment's game layers over a headless window: the commands the
// player reaches and how the scenario's options shape them, a key binding
// that opens a screen and a quick save and load through the whole chain.
#include "game/app/EnvBottomType.h"

#include "baselib/app/GameScreen.h"
#include "baselib/iui/IuiDefaults.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/UserCmd.h"
#include "game/screens/SaveConfirmWindow.h"
#include "game/screens/SystemImageList.h"
#include "game/screens/UserCmdMainMenu.h"
#include "game/screens/UserCmdQuickSaveLoad.h"
#include "game/screens/UserCmdScreen.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowMessages.h"
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/screens/SystemImageArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace zolib2::platform;
using velto::test::TempDir;
using velto::tools::ScenarioBuilder;

// Scenario options, string or int.
using Options = std::vector<std::pair<std::string, std::variant<std::string, int>>>;

// The whole environment over a scenario with these string options, beside
// the system pictures, in a headless window.
class EnvRig {
public:
    // Every failed step throws, so a test doesn't go on with a half-built rig. The destructor
    // below doesn't run after such a throw; only the members already built are cleaned up.
    explicit EnvRig(const Options& options = {})
    {
        // Both lists are global, so entries left by an earlier rig in the same process would still
        // be in them here.
        velto::mainMenuImages.clear();
        velto::msgBoxImages.clear();
        zolib2::IuiDefaults::installStandardLook();
        ScenarioBuilder b;
        b.option("TITLE", std::string("EnvGame"));
        // The visitor passes on the type held in the variant, so "64" as a string and 64 as an int
        // reach different calls of option.
        for (const auto& [key, value] : options)
            std::visit([&b, &key](const auto& v) { b.option(key, v); }, value);
        story = b.intVariable("story");
        b.code().end();
        const std::string path = dir.file("game.xek5");
        // Static, so the archive is built for the first rig only and the later rigs write the same
        // bytes to their own directories.
        static const std::vector<std::uint8_t> pictures = velto::tools::buildSystemImageArchive();
        dir.write(velto::SystemImageList::ArchiveName, pictures);
        if (!b.write(path))
            throw std::runtime_error("cannot write the scenario");

        zolib2::MainFrameSettings settings;
        settings.className = "EnvGameTest";
        settings.clientWidth = 640;
        settings.clientHeight = 480;
        frame = std::make_unique<zolib2::GameScreen>(settings);
        if (!frame->create(nullptr))
            throw std::runtime_error("cannot create the window");
        frame->show(SW_SHOW);
        env = std::make_unique<qor::EnvBottomType>();
        // The environment only borrows the window; frame stays the owner. The pointer must be set
        // before init, because an environment started without a window has no root component to
        // draw.
        env->gameScreen = frame.get();
        // init is skipped when the scenario can't be opened, and both failures end in the same
        // exception.
        if (!env->openScenario(path) || !env->init())
            throw std::runtime_error("the environment did not start");
        // Work posted during the start is dealt with here, so a test begins with an idle loop.
        pass();
    }
    // The environment goes first, while the window and the directory it may still write to exist.
    // Only then are the queues drained, so messages posted during its teardown don't reach the
    // next rig through the shared queue.
    ~EnvRig()
    {
        env.reset();
        velto::test::drainWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
        velto::mainMenuImages.clear();
        velto::msgBoxImages.clear();
    }

    // What the main loop does, twice: window messages, due tasks, posted
    // messages, the repaint.
    void pass()
    {
        // The second round picks up what the first left behind, such as a window message sent by a
        // due task or a message posted during the repaint.
        for (int i = 0; i < 2; ++i) {
            velto::test::pumpWindowMessages();
            zolib2::TimerTaskScheduler::getInstance().runDueTasks();
            zolib2::MessageQueue::getInstance()->dispatchAll();
            // The component can be null, and a screen with nothing to redraw is skipped, so
            // presenting and ending the frame happen only after a repaint.
            if (zolib2::ScreenComponent* screen = env->getScreenComponent();
                screen && screen->isRepaintPending()) {
                screen->repaintDirtyRects();
                screen->presentDirtyRects();
                screen->endFrame();
            }
        }
    }
    // Press and release are both sent before the loop runs, so a test sees the state after the
    // whole stroke and not while the key is held.
    void key(unsigned virtualKey)
    {
        synthetic::key(frame->getHandle(), virtualKey, true);
        synthetic::key(frame->getHandle(), virtualKey, false);
        pass();
    }

    // Gives null for an unknown name as well as for a command of another type, so callers assert
    // the result first. The raw pointer owns nothing and must not be used after the rig is gone.
    template <class Command> Command* command(const char* name) const
    {
        return dynamic_cast<Command*>(env->userCmdManager->find(name).get());
    }
    int storyValue() const { return env->variableManager->getInt(story); }

    // Members are destroyed from the last to the first, so the clock, the recorded boxes and the
    // directory outlast the window and the environment.
    velto::test::FakeClock clock;
    // Tests expect this to stay empty: a question shown in the game's own box leaves no entry
    // here.
    velto::test::RecordedMessageBoxes systemBoxes;
    TempDir dir;
    int story = 0;
    std::unique_ptr<zolib2::GameScreen> frame;
    std::unique_ptr<qor::EnvBottomType> env;
};

TEST(EnvironmentGame, MenuItemsAndKeyBindingsEndAtTheFirstEmptyOption)
{
    struct Case {
        Options options;
        std::vector<std::string> items;
        std::size_t bindings;
    };
    // Numbering starts at 0 and stops at the first gap. In the third case the empty item0 hides
    // item1, and key1 without key0 binds nothing. In the last, the missing item1 cuts off item2,
    // and the missing key2 cuts off key3, which leaves one item and two bindings.
    const Case cases[] = {
        {{}, {}, 0},
        {{{"MainMenu.item0", "Save"}, {"MainMenu.item1", "Load"}, {"KeyCmdSender.key0", "S:Save"}},
         {"Save", "Load"},
         1},
        {{{"MainMenu.item0", ""}, {"MainMenu.item1", "Save"}, {"KeyCmdSender.key1", "S:Save"}}, {}, 0},
        {{{"MainMenu.item0", "Save"},
          {"MainMenu.item2", "Load"},
          {"KeyCmdSender.key0", "S:Save"},
          {"KeyCmdSender.key1", "L:Load"},
          {"KeyCmdSender.key3", "C:Config"}},
         {"Save"},
         2},
    };
    for (const Case& c : cases) {
        EnvRig rig(c.options);
        auto* menu = rig.command<velto::UserCmdMainMenu>("MainMenu");
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->getItemNames(), c.items);
        EXPECT_EQ(rig.env->keyCmdSender->getBindings().size(), c.bindings);
    }
}

TEST(EnvironmentGame, TheThumbnailTakesTheScenariosSize)
{
    struct Case {
        Options options;
        int width, height;
    };
    // The first case sets no size and gets the default, 104 by 78. The second passes its sizes as
    // ints.
    const Case cases[] = {
        {{}, 104, 78},
        {{{"SAVE_THUMBNAIL_SIZE_X", 64}, {"SAVE_THUMBNAIL_SIZE_Y", 48}}, 64, 48},
    };
    for (const Case& c : cases) {
        EnvRig rig(c.options);
        EXPECT_EQ(rig.env->contextSummarizerThumbnail->getWidth(), c.width);
        EXPECT_EQ(rig.env->contextSummarizerThumbnail->getHeight(), c.height);
    }
}

TEST(EnvironmentGame, EveryCommandIsFoundByItsNameAndTheSaveWaysShareTheirGroups)
{
    EnvRig rig;
    qor::UserCmdManager& commands = *rig.env->userCmdManager;
    // Comparing the objects and not just the names means that two commands sharing a name would
    // fail, since a name can lead to only one of them.
    for (const auto& command : commands.getCommands())
        EXPECT_EQ(commands.find(command->name()), command) << command->name();

    const std::vector<const char*> saving = {"Save", "QuickSave", "DefaultSave"};
    const std::vector<const char*> loading = {"Load", "QuickLoad", "DefaultLoad"};
    // One switch must turn off all three ways to save and leave the three ways to load alone.
    rig.env->saveEnabled->setAll(false);
    for (const char* name : saving)
        EXPECT_FALSE(commands.find(name)->isEnabled()) << name;
    for (const char* name : loading)
        EXPECT_TRUE(commands.find(name)->isEnabled()) << name;
    // Saving is switched back on first, so the second half shows the effect of the load switch by
    // itself.
    rig.env->saveEnabled->setAll(true);
    rig.env->loadEnabled->setAll(false);
    for (const char* name : saving)
        EXPECT_TRUE(commands.find(name)->isEnabled()) << name;
    for (const char* name : loading)
        EXPECT_FALSE(commands.find(name)->isEnabled()) << name;
}

TEST(EnvironmentGame, TheQuickFileLiesInTheContextDirectoryUnderTheScenariosName)
{
    // A missing option and an empty one both fall back to quick.sdt.
    const std::pair<Options, std::string> cases[] = {
        {{}, "quick.sdt"},
        {{{"QUICK_SAVELOAD_FILENAME", ""}}, "quick.sdt"},
        {{{"QUICK_SAVELOAD_FILENAME", "mine.sdt"}}, "mine.sdt"},
    };
    for (const auto& [options, name] : cases) {
        EnvRig rig(options);
        const std::string expected =
            (std::filesystem::path(rig.env->contextManager->getContextDirectory()) / name).string();
        // Both commands must arrive at the same path, or a quick load would look for a file that
        // the quick save did not write.
        for (const char* command : {"QuickSave", "QuickLoad"}) {
            auto* quick = rig.command<velto::UserCmdQuickFile>(command);
            ASSERT_TRUE(quick) << command;
            EXPECT_EQ(quick->quickSavePath(), expected) << command;
        }
    }
}

TEST(EnvironmentGame, AQuickSaveIsLoadedBackThroughTheChain)
{
    EnvRig rig;
    qor::UserCmdManager& commands = *rig.env->userCmdManager;
    qor::ContextManager& contexts = *rig.env->contextManager;
    rig.env->variableManager->setInt(rig.story, 5);
    // Taken after the assignment, so the snapshot sees 5 and not the starting value.
    contexts.takeSnapshot();
    ASSERT_TRUE(commands.send("QuickSave", nullptr));
    rig.pass();
    // Sending the command only opens the question; the Return key below accepts it, and the file
    // is checked after that.
    ASSERT_TRUE(rig.command<velto::UserCmdQuickFile>("QuickSave")->getConfirmation());
    rig.key(VK_RETURN);
    EXPECT_TRUE(std::filesystem::exists(contexts.getContextDirectory() + "/quick.sdt"));

    // A value different from the saved one, so that reading 5 at the end can only come from the
    // load.
    rig.env->variableManager->setInt(rig.story, 9);
    contexts.takeSnapshot();
    ASSERT_TRUE(commands.send("QuickLoad", nullptr));
    rig.pass();
    ASSERT_TRUE(rig.command<velto::UserCmdQuickFile>("QuickLoad")->getConfirmation());
    rig.key(VK_RETURN);
    EXPECT_EQ(rig.storyValue(), 5);
    // A count above 0 would mean that a pause taken along the way was not released.
    EXPECT_EQ(rig.env->pauseState->getCount(), 0);
    EXPECT_TRUE(rig.systemBoxes.boxes().empty());
}

// The engine's own confirmations ask through the game's boxes on the stage.
TEST(EnvironmentGame, RestartAsksInTheGamesOwnBoxAndStartsOver)
{
    EnvRig rig(Options{{"KeyCmdSender.key0", "R:Restart"}});
    rig.env->variableManager->setInt(rig.story, 5);
    // For letters the virtual key code equals the capital's character code, so 'R' matches the
    // binding "R:Restart".
    rig.key('R');
    qor::UserCmd* restart = rig.command<qor::UserCmd>("Restart");
    ASSERT_TRUE(restart->isRunning()) << "the box is open";
    EXPECT_TRUE(rig.systemBoxes.boxes().empty());
    // Nothing is reset while the question is still open.
    EXPECT_EQ(rig.storyValue(), 5);
    rig.key(VK_RIGHT); // onto the first button, yes
    rig.key(VK_RETURN);
    EXPECT_FALSE(restart->isRunning());
    EXPECT_EQ(rig.storyValue(), 0);
}

TEST(EnvironmentGame, BoundKeysOpenTheScreensAndEscapeClosesThem)
{
    EnvRig rig(Options{{"KeyCmdSender.key0", "C:Config"},
                       {"KeyCmdSender.key1", "H:MessageHistory"},
                       {"KeyCmdSender.key2", "S:Save"},
                       {"KeyCmdSender.key3", "L:Load"}});
    const std::pair<unsigned, const char*> bindings[] = {
        {'C', "Config"}, {'H', "MessageHistory"}, {'S', "Save"}, {'L', "Load"}};
    // All four screens share one rig, so a pause left behind by one screen would show up as a
    // count of 2 at the next.
    for (const auto& [key, name] : bindings) {
        auto* screen = rig.command<velto::UserCmdScreen>(name);
        ASSERT_TRUE(screen) << name;
        rig.key(key);
        EXPECT_TRUE(screen->isRunning()) << name;
        EXPECT_TRUE(screen->getWindow()) << name;
        EXPECT_EQ(rig.env->pauseState->getCount(), 1) << name;
        rig.key(VK_ESCAPE);
        EXPECT_FALSE(screen->isRunning()) << name;
        EXPECT_EQ(rig.env->pauseState->getCount(), 0) << name;
    }
    EXPECT_TRUE(rig.systemBoxes.boxes().empty());
}

} // namespace
