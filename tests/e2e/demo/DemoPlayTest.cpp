// The demo played from its start to its end as a player plays it: clicks,
// keys, a typed name, both choices, a quick save and load in the middle, a
// slot save through the right-click menu, the history, the settings and the
// album; the frames, the saves, the system context and the settings store
// are checked on the way and afterwards.
#include "baselib/app/GameScreen.h"
#include "baselib/app/RegistryKey.h"
#include "baselib/image/IarArchive.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/TimerTask.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/KeyStore.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/platform/WindowSystem.h"
#include "engine/script/ContextSummary.h"
#include "engine/script/ResourceReadCheckList.h"
#include "engine/stage/LightMovieCmdExecutor.h"
#include "engine/stage/LightMoviePlayer.h"
#include "game/album/AlbumWindow.h"
#include "game/app/EnvBottomType.h"
#include "game/app/VeltoSysApp.h"
#include "game/screens/ConfigWindow.h"
#include "game/screens/SaveWindow.h"
#include "game/screens/UserCmdQuickSaveLoad.h"
#include "game/screens/UserCmdScreen.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FramePng.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowMessages.h"
#include "tools/demo/DemoPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zolib2::platform;
using velto::test::FakeClock;
using velto::test::RecordedMessageBoxes;
using velto::test::TempDir;

constexpr int StageWidth = 800;
constexpr int StageHeight = 600;
const char* const Registry = "Software\\VeltoDemo";
// The demo binds the quick save and load to F5 and F9.
constexpr unsigned KeyF5 = 116;
constexpr unsigned KeyF9 = 120;

// The built demo copied into a fresh folder, so that its saves and system
// context land there and every run starts as a first play.
std::string copyDemo(const TempDir& dir)
{
    std::filesystem::copy(VELTO_DEMO_DIR, dir.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    return dir.file("demo.xek5");
}

// A player that follows a list of steps from inside the main loop: each
// waits until its condition has held for a few passes of the player, so
// that what the condition saw has been painted, then acts. A player stuck
// longer than a while of the game's time closes the window.
class Player : public zolib2::TimerTask {
public:
    static constexpr std::uint32_t Tick = 20;
    static constexpr std::uint32_t Patience = 60000;

    explicit Player(VeltoSysApp& app) : app_(app) {}

    void step(std::string name, std::function<bool()> ready, std::function<void()> act)
    {
        steps_.push_back({std::move(name), std::move(ready), std::move(act), nullptr});
    }
    // Acts again and again, a few passes apart, until `done` holds.
    void repeat(std::string name, std::function<bool()> ready, std::function<void()> act,
                std::function<bool()> done)
    {
        steps_.push_back({std::move(name), std::move(ready), std::move(act), std::move(done)});
    }
    void start(std::uint32_t now)
    {
        since_ = now;
        zolib2::TimerTaskScheduler::getInstance().scheduleRepeat(this, Tick, Tick);
    }
    bool finished() const { return next_ == steps_.size(); }
    // The step it waited for when it gave up, empty when it did not.
    const std::string& stuck() const { return stuck_; }

    void run(std::uint32_t now) override
    {
        if (finished())
            return;
        Step& s = steps_[next_];
        if (static_cast<std::int32_t>(now - since_) > static_cast<std::int32_t>(Patience)) {
            stuck_ = s.name;
            cancel();
            synthetic::close(handle());
            return;
        }
        if (!s.ready()) {
            held_ = 0;
            return;
        }
        if (++held_ < 3)
            return;
        held_ = 0;
        if (s.done && s.done()) {
            since_ = now;
            ++next_;
            return;
        }
        SCOPED_TRACE(s.name);
        s.act();
        if (!s.done) {
            since_ = now;
            ++next_;
        }
    }

    WindowHandle handle() const { return app_.getFrame()->getHandle(); }
    void click(int x, int y, int button = 1)
    {
        synthetic::mouseMove(handle(), x, y);
        synthetic::mouseButton(handle(), button, true, x, y);
        synthetic::mouseButton(handle(), button, false, x, y);
    }
    void key(unsigned virtualKey)
    {
        synthetic::key(handle(), virtualKey, true);
        synthetic::key(handle(), virtualKey, false);
    }
    void type(const std::string& utf8)
    {
        for (std::size_t at = 0; at < utf8.size();) {
            std::size_t next = at + 1;
            while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
                ++next;
            synthetic::textInput(handle(), utf8.substr(at, next - at));
            at = next;
        }
    }
    const zolib2::ImageBRGB& frame(const std::string& dumpName)
    {
        const zolib2::ImageBRGB& image =
            *dynamic_cast<zolib2::GameScreen&>(*app_.getFrame()).getBackBufferImage();
        EXPECT_TRUE(velto::test::dumpFrame(dumpName, image));
        return image;
    }

private:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
        std::function<bool()> done;
    };

    VeltoSysApp& app_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    int held_ = 0;
    std::uint32_t since_ = 0;
    std::string stuck_;
};

std::uint32_t rgb(const zolib2::Image& image, int x, int y)
{
    return image.getPixel(x, y) & 0xFFFFFF;
}

// The demo's own picture at a point, as the stage shows it where nothing lies over it.
std::uint32_t pictureAt(const velto::tools::DemoPicture& p, int x, int y)
{
    const std::uint8_t* px = &p.bgra[4 * (static_cast<std::size_t>(y) * p.width + x)];
    return std::uint32_t(px[2]) << 16 | std::uint32_t(px[1]) << 8 | px[0];
}

// d + ((s - d) * a >> 8) per channel, the blend of the colour layers.
std::uint32_t blend(std::uint32_t d, std::uint32_t s, int a)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
        out |= std::uint32_t(dc + ((sc - dc) * a >> 8)) << shift;
    }
    return out;
}

bool near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

// Whether a pixel of exactly this colour lies in the rectangle.
bool shows(const zolib2::Image& frame, std::uint32_t colour, int x, int y, int width, int height)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            if (rgb(frame, i, j) == colour)
                return true;
    return false;
}

// Pixels where the opaque pixels of `picture`, its top-left at (x, y), differ from the frame.
int mismatches(const zolib2::Image& frame, const zolib2::Image& picture, int x, int y)
{
    int wrong = 0;
    for (int j = 0; j < picture.height; ++j)
        for (int i = 0; i < picture.width; ++i) {
            const int sx = i - picture.originX, sy = j - picture.originY;
            if (picture.getAlpha(sx, sy) == 255 && rgb(picture, sx, sy) != rgb(frame, x + i, y + j))
                ++wrong;
        }
    return wrong;
}

class DemoPlay : public testing::Test {
protected:
    void SetUp() override
    {
        // Settings and the last slot of an earlier run would change what the screens show.
        std::filesystem::remove(KeyStore::fileFor("HKEY_CURRENT_USER", Registry));
    }
    void TearDown() override { velto::test::drainWindowMessages(); }

    TempDir dir;
    RecordedMessageBoxes boxes;
};

TEST_F(DemoPlay, FromTheStartToTheEndWithASaveAndALoadOnTheWay)
{
    const std::string scenario = copyDemo(dir);
    const std::string name = utf8ToCp932("ミナ");
    const std::string comment = "slot";
    const velto::tools::DemoRect window = velto::tools::demoMessageWindowRect(StageWidth, StageHeight);
    const velto::tools::DemoPicture day =
        velto::tools::demoBackground(velto::tools::DemoDay, StageWidth, StageHeight);
    const velto::tools::DemoPicture dusk =
        velto::tools::demoBackground(velto::tools::DemoDusk, StageWidth, StageHeight);

    auto clock = std::make_unique<FakeClock>(zolib2::TimerTaskScheduler::getInstance().nextDue());
    auto app = std::make_unique<VeltoSysApp>(nullptr, std::vector<std::string>{"-s", scenario},
                                             zolib2::platform::SW_SHOW, "velto_sys");
    ASSERT_TRUE(app->startUp());
    qor::EnvBottomType& env = app->getEnvironment();
    Player player(*app);

    auto clickWait = [&] { return env.clickCmdExecutor->getState() == qor::ClickCmdExecutor::Waiting; };
    auto selecting = [&] { return env.selectCmdExecutor->getState() == qor::SelectCmdExecutor::Selecting; };
    auto running = [&](const char* command) { return env.userCmdManager->find(command)->isRunning(); };
    auto idle = [&] {
        for (const char* command : {"MainMenu", "Save", "QuickSave", "QuickLoad", "MessageHistory", "Config"})
            if (running(command))
                return false;
        return true;
    };
    auto playerName = [&] {
        std::string text;
        env.variableManager->getString(text, env.xekReader->findStringVariable("playerName"));
        return text;
    };
    auto route = [&] { return env.variableManager->getInt(env.xekReader->findIntVariable("route")); };
    auto quickConfirmation = [&](const char* command) {
        auto quick = std::dynamic_pointer_cast<velto::UserCmdQuickFile>(env.userCmdManager->find(command));
        return quick && quick->getConfirmation() != nullptr;
    };
    auto screenWindow = [&](const char* command) {
        auto screen = std::dynamic_pointer_cast<velto::UserCmdScreen>(env.userCmdManager->find(command));
        return screen ? screen->getWindow() : nullptr;
    };
    // On the message window, which the click waits listen to.
    auto click = [&] { player.click(window.x + window.width / 2, window.y + window.height * 3 / 4); };
    // The message window with the name in its own colour on it: the
    // greeting page, before and after the load.
    auto nameShown = [&](const std::string& dump) {
        const zolib2::ImageBRGB& frame = player.frame(dump);
        EXPECT_TRUE(shows(frame, 0xFFE080, window.x, window.y, window.width, window.height / 2))
            << "the name is printed in its colour";
    };

    // A click on the movie stops it; one that ended on its own needs none.
    auto moviePlaying = [&] {
        qor::LightMoviePlayer* movie = env.lightMovieCmdExecutor->getPlayer();
        return env.lightMovieCmdExecutor->isWaiting() && movie && movie->isPlaying();
    };
    player.step(
        "the opening movie", [&] { return moviePlaying() || clickWait(); },
        [&] {
            if (moviePlaying())
                click();
        });
    player.step("the first line after the movie", clickWait, [&] {
        const zolib2::ImageBRGB& frame = player.frame("e2e_welcome");
        EXPECT_TRUE(shows(frame, 0xFFFFFF, window.x, window.y, window.width, window.height / 2))
            << "white text in the message window";
        EXPECT_FALSE(shows(frame, 0xFFFFFF, 0, 0, StageWidth, window.y)) << "nothing above it yet";
        click();
    });
    player.step(
        "the name prompt", [&] { return env.inputStringCmdExecutor->isActive(); },
        [&] {
            player.type("ミナ");
            player.key(VK_RETURN);
        });
    player.step(
        "the greeting with the name", [&] { return clickWait() && playerName() == name; },
        [&] {
            nameShown("e2e_named");
            player.key(KeyF5);
        });
    player.step(
        "the quick save's confirmation", [&] { return quickConfirmation("QuickSave"); },
        [&] { player.key(VK_RETURN); });
    player.step(
        "the quick save written", [&] { return idle() && clickWait(); },
        [&] {
            EXPECT_TRUE(std::filesystem::exists(dir.file("quick.sdt")));
            click();
        });
    player.step("the layers by day", clickWait, [&] {
        const zolib2::ImageBRGB& frame = player.frame("e2e_layers");
        // The day picture under the colour layer's tint (0x102040 at 64).
        EXPECT_TRUE(near(rgb(frame, 50, 300), blend(pictureAt(day, 50, 300), 0x102040, 64)))
            << std::hex << rgb(frame, 50, 300);
        EXPECT_TRUE(shows(frame, 0xFFF0C0, 160, 40, 480, 60)) << "the caption on its panel";
        click();
    });
    player.step("dusk with its vertical poem", clickWait, [&] {
        const zolib2::ImageBRGB& frame = player.frame("e2e_dusk");
        // One column of white characters from the top of the poem to its foot.
        EXPECT_TRUE(shows(frame, 0xFFFFFF, 700, 40, 60, 80));
        EXPECT_TRUE(shows(frame, 0xFFFFFF, 700, 280, 60, 80));
        EXPECT_FALSE(shows(frame, 0xFFFFFF, 400, 40, 280, 320)) << "not a line across";
        click();
    });
    player.step("the orb sinks", clickWait, click);
    player.step("the first choice, by keys", selecting, [&] {
        player.frame("e2e_choice");
        player.key(VK_DOWN);
        player.key(VK_RETURN);
    });
    player.step(
        "the hill", [&] { return clickWait() && route() == 1; },
        [&] {
            const zolib2::ImageBRGB& frame = player.frame("e2e_hill");
            EXPECT_EQ(rgb(frame, 790, 10), pictureAt(dusk, 790, 10))
                << "dusk wiped in over the graphic plane";
            player.key(KeyF9);
        });
    player.step(
        "the quick load's confirmation", [&] { return quickConfirmation("QuickLoad"); },
        [&] { player.key(VK_RETURN); });
    player.step(
        "back at the greeting", [&] { return idle() && clickWait() && route() == 0; },
        [&] {
            EXPECT_EQ(playerName(), name) << "the name came back with the save";
            nameShown("e2e_loaded");
            click();
        });
    player.step("the layers again", clickWait, click);
    player.step("dusk again", clickWait, click);
    player.step("the orb again", clickWait, click);
    player.step("the first choice again, by the mouse", selecting, [&] {
        // The first region of the message frame, where the first choice lies.
        env.textFrame->hitTestRegion(-1, -1);
        ASSERT_FALSE(env.textFrame->getRegions().empty());
        const zolib2::Rect& r = env.textFrame->getRegions()[0].rects.at(0);
        std::int32_t x = 0, y = 0;
        env.textFrame->getAbsoluteLocation(&x, &y);
        player.click(x + r.x + r.width / 2, y + r.y + r.height / 2);
    });
    player.step(
        "the hill again", [&] { return clickWait() && route() == 1; }, [&] { player.click(400, 200, 3); });
    player.step(
        "the right-click menu", [&] { return running("MainMenu"); },
        [&] {
            player.key(VK_DOWN); // the close row
            player.key(VK_DOWN); // "Save"
            player.key(VK_RETURN);
        });
    player.step(
        "the save screen", [&] { return screenWindow("Save") != nullptr && running("Save"); },
        [&] {
            player.frame("e2e_save_screen");
            player.key(VK_DOWN); // slot 0
            player.key(VK_RETURN);
        });
    player.step(
        "the save's confirmation",
        [&] {
            auto* save = dynamic_cast<velto::SaveWindow*>(screenWindow("Save"));
            return save && save->getConfirmation();
        },
        [&] {
            player.type(comment);
            player.key(VK_RETURN);
        });
    player.step(
        "slot 0 written",
        [&] {
            auto* save = dynamic_cast<velto::SaveWindow*>(screenWindow("Save"));
            return save && !save->getConfirmation() && std::filesystem::exists(dir.file("save00.sdt"));
        },
        [&] { player.key(VK_ESCAPE); });
    player.step(
        "the history", [&] { return idle() && clickWait(); }, [&] { player.key('H'); });
    player.step(
        "the history screen", [&] { return running("MessageHistory"); },
        [&] {
            player.frame("e2e_history");
            player.key(VK_ESCAPE);
        });
    player.step(
        "the settings", [&] { return idle() && clickWait(); }, [&] { player.key('C'); });
    // Down the settings screen to the music's switch, which turns it off.
    auto config = [&] { return dynamic_cast<velto::ConfigWindow*>(screenWindow("Config")); };
    player.repeat(
        "the settings screen's cursor on the music", [&] { return running("Config") && config(); },
        [&] { player.key(VK_DOWN); }, [&] { return config()->getFocused() == 300; });
    player.step(
        "the music's switch", [&] { return true; }, [&] { player.key(VK_RETURN); });
    player.step(
        "the music switched off", [&] { return !env.audioManager->isClassEnabled(0); },
        [&] { player.key(VK_ESCAPE); });
    player.step(
        "the last page", [&] { return idle() && clickWait(); }, click);
    player.step("the album, chosen", selecting, [&] {
        player.key(VK_DOWN);
        player.key(VK_RETURN);
    });
    player.step(
        "the album", [&] { return env.albumWindowCmdExecutor->isOpen(); },
        [&] {
            player.key(VK_RIGHT); // the day's cell, selected by keys
        });
    player.step(
        "the day's cell selected",
        [&] { return env.albumWindowCmdExecutor->getWindow()->getSelected() == 0; },
        [&] {
            const zolib2::ImageBRGB& frame = player.frame("e2e_album");
            const velto::tools::DemoPicture thumbnail = velto::tools::demoBackground(
                velto::tools::DemoDay, velto::tools::DemoThumbnailWidth, velto::tools::DemoThumbnailHeight);
            std::int32_t x = 0, y = 0;
            env.albumWindowCmdExecutor->getWindow()->getAbsoluteLocation(&x, &y);
            EXPECT_EQ(rgb(frame, x + 25 + 64, y + 19 + 48), pictureAt(thumbnail, 64, 48))
                << "a seen picture shows its thumbnail";
            player.key(VK_RIGHT);
            player.key(VK_RIGHT);
        });
    player.step(
        "the night's cell selected",
        [&] { return env.albumWindowCmdExecutor->getWindow()->getSelected() == 2; },
        [&] {
            const zolib2::ImageBRGB& frame = player.frame("e2e_album_unseen");
            std::unique_ptr<zolib2::Image> unseen =
                zolib2::loadIarImage(dir.file("velto_sys.iar").c_str(), 215);
            ASSERT_NE(unseen, nullptr);
            std::int32_t x = 0, y = 0;
            env.albumWindowCmdExecutor->getWindow()->getAbsoluteLocation(&x, &y);
            EXPECT_EQ(mismatches(frame, *unseen, x + 25 + 2 * 141, y + 19), 0)
                << "the night was never shown: its cell is the unseen one";
            player.key(VK_ESCAPE);
        });
    player.step(
        "thanks", [&] { return !env.albumWindowCmdExecutor->isOpen() && clickWait(); }, click);

    player.start(clock->now());
    app->run();
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.stuck(), "") << "the player waited in vain";
    EXPECT_EQ(app->getExitCode(), 0);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    app.reset();
    velto::test::drainWindowMessages();
    clock.reset();
    zolib2::TimerTaskScheduler::getInstance().runDueTasks();

    // What the next start finds: the ending seen, the pictures shown, the
    // slot with its comment and the game as it was at its page.
    qor::EnvBottomType next;
    ASSERT_TRUE(next.openScenario(scenario));
    ASSERT_TRUE(next.init());
    EXPECT_EQ(next.variableManager->getInt(next.xekReader->findIntVariable("seenEnding")), 1);
    for (const char* picture : {"demo.day", "demo.dusk", "demo.figure"})
        EXPECT_TRUE(next.resourceReadCheckList->isRead(next.xekReader->findResource(picture))) << picture;
    EXPECT_FALSE(next.resourceReadCheckList->isRead(next.xekReader->findResource("demo.night")));
    std::shared_ptr<qor::ContextSummary> summary = next.contextManager->readSlotSummary(0);
    ASSERT_NE(summary, nullptr);
    auto* saved = dynamic_cast<const qor::ContextSummaryString*>(summary->find("comment"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->text, comment);
    ASSERT_TRUE(next.contextManager->loadGame(dir.file("save00.sdt")));
    std::string text;
    next.variableManager->getString(text, next.xekReader->findStringVariable("playerName"));
    EXPECT_EQ(text, name);
    EXPECT_EQ(next.variableManager->getInt(next.xekReader->findIntVariable("route")), 1);

    zolib2::RegistryKey settings;
    ASSERT_TRUE(settings.open(Registry));
    std::uint32_t value = 99;
    EXPECT_TRUE(settings.queryDword("LastSaveSlotId", &value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(settings.queryDword("AudioClass0Enabled", &value));
    EXPECT_EQ(value, 0u) << "the music stays off";
}

} // namespace
