// The main menu opened by its user command over the headless screen: the
// rows the scenario names, where it pops up, the keys and the mouse that
// choose a row, and the engine held until the chosen command has finished.
#include "baselib/platform/VirtualKeys.h"
#include "engine/script/UserCmdManager.h"
#include "game/screens/MainMenuWindow.h"
#include "game/screens/UserCmdMainMenu.h"
#include "tests/game/screens/ScreenRig.h"
#include "tests/game/screens/TestScreen.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using Sounds = std::vector<int>;

// A command that runs until it is ended.
class StubCmd : public qor::UserCmd {
public:
    // The one name serves as both the name the manager finds the command by and the name it shows.
    explicit StubCmd(std::string name) : name_(std::move(name)) {}
    const char* displayName() const override { return name_.c_str(); }
    const char* name() const override { return name_.c_str(); }
    // run() returns without finishing, so once started the command counts as running until a test
    // calls this.
    void end() { finish(Done); }
    int runs = 0;
    qor::UserCmdSender* sentBy = nullptr;

protected:
    void run() override
    {
        // The count goes up on every start, so a test can tell a refused choice from a second run.
        ++runs;
        sentBy = getSender();
    }

private:
    std::string name_;
};

// The menu over a headless screen, with three commands it can find by name: Save is a real screen,
// Load runs until it is ended, and Config is disabled. The names given to the constructor become
// the menu's entries, and they may include ones the manager does not know.
struct Menu {
    explicit Menu(std::vector<std::string> names, const ScreenRig::Options& options = {})
        : rig(options), menu(std::make_shared<UserCmdMainMenu>(&rig.screen(), &rig.pause(), &commands,
                                                               &rig.reader(), &rig.audio()))
    {
        // The default initializers of save, load and config have already run when this body
        // starts, although they are declared below, so the pointers added here are set.
        commands.add(menu);
        commands.add(save);
        commands.add(load);
        commands.add(config);
        config->setEnabled(false);
        for (std::string& name : names)
            menu->addItemName(std::move(name));
    }
    // Opened with the pointer at (x, y).
    bool open(int x = 300, int y = 200)
    {
        // The pointer has to be placed before execute(), because the menu pops up where the
        // pointer is.
        rig.moveTo(x, y);
        bool started = menu->execute(&finished);
        rig.pass();
        // Reading the sounds also empties the list. The opening sound is dropped here, so that
        // later checks see only what the test itself caused.
        rig.sounds();
        return started;
    }
    // Valid only once execute() has built the window. The command keeps the window after it
    // closes, which lets tests ask a closed menu for isOpen().
    MainMenuWindow& window() { return *menu->getWindow(); }
    // The centre of row k on the screen.
    std::pair<int, int> row(int k) { return {window().getX() + 11 + 53, window().getY() + 20 + 30 * k + 14}; }

    // Declared first because the menu and Save are built from pointers into the rig. Members are
    // destroyed in reverse order, so the rig also outlives this struct's own references to them.
    ScreenRig rig;
    qor::UserCmdManager commands;
    std::shared_ptr<UserCmdMainMenu> menu;
    std::shared_ptr<UserCmdTestScreen> save = std::make_shared<UserCmdTestScreen>(
        "Save", &rig.screen(), &rig.pause(), UserCmdScreen::PauseAt::BeforeBuilding, &rig.reader(),
        &rig.audio());
    std::shared_ptr<StubCmd> load = std::make_shared<StubCmd>("Load");
    std::shared_ptr<StubCmd> config = std::make_shared<StubCmd>("Config");
    // Each entry reads as name=result, for instance MainMenu=1.
    FinishLog finished;
};

TEST(MainMenu, ShowsTheCloseRowAndTheNamedCommandsAtThePointer)
{
    Menu m({"Save", "Missing", "Load"});
    EXPECT_EQ(std::string(m.menu->name()), "MainMenu");
    // Opened by hand instead of through open(), which would run a pass before the pause is checked
    // and throw away the opening sound.
    m.rig.moveTo(300, 200);
    ASSERT_TRUE(m.menu->execute(&m.finished));
    // The engine is already held when execute() returns, before the first pass.
    EXPECT_EQ(m.rig.pause().getCount(), 1);
    m.rig.pass();
    EXPECT_EQ(m.rig.sounds(), (Sounds{100}));
    MainMenuWindow& w = m.window();
    EXPECT_EQ(w.getItems().size(), 3u) << "the close row, Save and Load";
    // The 128 wide menu is centred on the pointer: 300 - 64 = 236. Its top edge lies at the
    // pointer's height.
    EXPECT_EQ(w.getX(), 300 - 64);
    EXPECT_EQ(w.getY(), 200);
    EXPECT_EQ(w.getWidth(), 128);
    EXPECT_EQ(w.getHeight(), 222);
    EXPECT_TRUE(w.hasFocus());
    EXPECT_EQ(m.rig.screen().getCapture(), &w);

    m.rig.frame("main_menu");
    // Row 0 starts 11 pixels in and 20 down, and the rows follow 30 pixels apart.
    const int x = w.getX() + 11, y = w.getY() + 20;
    // Row k has four pictures from 165 + 4k on: normal, rollover, pressed and disabled. They go
    // with the row and not with the command, so Load in row 2 shows 173.
    EXPECT_EQ(m.rig.mismatches(*m.rig.picture(165), x, y), 0) << "the close row";
    EXPECT_EQ(m.rig.mismatches(*m.rig.picture(169), x, y + 30), 0) << "Save";
    EXPECT_EQ(m.rig.mismatches(*m.rig.picture(173), x, y + 60), 0) << "Load";
    EXPECT_GT(m.rig.mismatches(*m.rig.picture(177), x, y + 90), 0) << "no fourth row";
    // The point is (11 + 10, 20 + 100) = (21, 120) inside the window, hence the same pixel of the
    // background picture.
    EXPECT_EQ(m.rig.frame().getPixel(x + 10, y + 100), m.rig.picture(164)->getPixel(21, 120))
        << "the background where the fourth row would be";
}

TEST(MainMenu, StaysWhollyOnTheScreen)
{
    struct Case {
        int mouseX, mouseY, x, y;
    };
    // At x = 10 the left edge would be 10 - 64 = -54 and is held at 0. At (630, 470) the corner
    // would be (566, 470) and is pulled back to (512, 258). At (320, 0) nothing needs moving: 320
    // - 64 = 256.
    for (const Case& c : {Case{10, 10, 0, 10}, Case{630, 470, 640 - 128, 480 - 222}, Case{320, 0, 256, 0}}) {
        Menu m({"Save"});
        ASSERT_TRUE(m.open(c.mouseX, c.mouseY));
        EXPECT_EQ(m.window().getX(), c.x);
        EXPECT_EQ(m.window().getY(), c.y);
    }
}

TEST(MainMenu, OnlyTheFirstFiveCommandsFoundGetARow)
{
    // A repeated name gets a row of its own. Of the six names the last Config is dropped, which
    // leaves five rows and the close row.
    Menu m({"Save", "Load", "Config", "Save", "Load", "Config"});
    ASSERT_TRUE(m.open());
    EXPECT_EQ(m.window().getItems().size(), 6u);
}

TEST(MainMenu, KeysMoveOverAllSixRowsAndCloseIt)
{
    Menu m({"Save", "Load"});
    ASSERT_TRUE(m.open());
    MainMenuWindow& w = m.window();
    // The pointer rests 20 pixels above the first row, so the first Up starts from no row and
    // lands on 5. S then wraps to 0. Rows 3 to 5 have no command here but still take part.
    const std::pair<unsigned, int> moves[] = {{VK_UP, 5}, {'S', 0}, {VK_DOWN, 1}, {'W', 0}, {VK_UP, 5}};
    for (const auto& [key, row] : moves) {
        m.rig.key(key);
        EXPECT_EQ(w.getHovered(), row);
        EXPECT_EQ(m.rig.sounds(), (Sounds{102}));
    }
    m.rig.key(VK_LEFT);
    EXPECT_EQ(w.getHovered(), 5) << "no sideways move";
    m.rig.key(VK_RETURN);
    EXPECT_TRUE(w.isOpen()) << "row 5 has no command";
    m.rig.key('Q');
    EXPECT_FALSE(w.isOpen());
    // Only the closing sound is in the list, so neither Left nor Return on the empty row made one.
    EXPECT_EQ(m.rig.sounds(), (Sounds{101}));
    EXPECT_EQ(m.finished.finished, (std::vector<std::string>{"MainMenu=1"}));
    EXPECT_EQ(m.rig.pause().getCount(), 0);
    EXPECT_EQ(m.rig.screen().getCapture(), nullptr);
}

TEST(MainMenu, TheChosenCommandRunsWithTheMenuHiddenUntilItFinishes)
{
    Menu m({"Save", "Load"});
    ASSERT_TRUE(m.open());
    MainMenuWindow& w = m.window();
    auto [x, y] = m.row(2);
    m.rig.moveTo(x, y);
    EXPECT_EQ(w.getHovered(), 2);
    m.rig.frame("main_menu_hover");
    EXPECT_EQ(m.rig.mismatches(*m.rig.picture(174), w.getX() + 11, w.getY() + 80), 0) << "rollover";
    m.rig.press(x, y);
    EXPECT_EQ(m.rig.mismatches(*m.rig.picture(175), w.getX() + 11, w.getY() + 80), 0) << "pressed";
    m.rig.release(x, y);
    // The hidden menu lets the mouse go, and the pointer leaves its rows.
    EXPECT_EQ(m.rig.sounds(), (Sounds{102, 103, 102}));
    // The command starts on the release; the press only changed the row's picture.
    EXPECT_EQ(m.load->runs, 1);
    EXPECT_EQ(m.load->sentBy, &w);
    EXPECT_FALSE(w.isActive());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(m.rig.screen().getCapture(), nullptr);
    // The window is hidden, not closed: the menu command keeps running and keeps its pause, so the
    // engine stays held while Load works.
    EXPECT_TRUE(m.menu->isRunning());
    EXPECT_EQ(m.rig.pause().getCount(), 1);
    m.rig.key(VK_ESCAPE);
    EXPECT_TRUE(m.menu->isRunning()) << "keys go past a hidden menu";

    // The end of Load is what ends the menu: its window closes and the pause count returns to 0.
    m.load->end();
    m.rig.pass();
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(m.menu->isRunning());
    EXPECT_EQ(m.rig.pause().getCount(), 0);
}

TEST(MainMenu, AScreenChosenFromTheMenuAddsItsOwnPause)
{
    Menu m({"Save"});
    ASSERT_TRUE(m.open());
    auto [x, y] = m.row(1);
    m.rig.click(x, y);
    ASSERT_TRUE(m.save->screen());
    // One pause is the menu's and the other is the Save screen's own.
    EXPECT_EQ(m.rig.pause().getCount(), 2);
    EXPECT_TRUE(m.save->screen()->hasFocus());
    // The key goes to the Save screen, which has the focus. Its end also ends the hidden menu, so
    // both pauses are given back.
    m.rig.key(VK_ESCAPE);
    EXPECT_FALSE(m.save->isRunning());
    EXPECT_FALSE(m.window().isOpen());
    EXPECT_FALSE(m.menu->isRunning());
    EXPECT_EQ(m.rig.pause().getCount(), 0);
}

TEST(MainMenu, AReleaseCountsOnlyOnTheRowPressed)
{
    Menu m({"Save", "Load"});
    ASSERT_TRUE(m.open());
    MainMenuWindow& w = m.window();
    auto [x1, y1] = m.row(1);
    auto [x2, y2] = m.row(2);
    m.rig.moveTo(x1, y1);
    m.rig.press(x1, y1);
    m.rig.moveTo(x2, y2);
    m.rig.release(x2, y2);
    EXPECT_EQ(m.load->runs, 0);
    EXPECT_FALSE(m.save->isRunning());
    EXPECT_TRUE(w.isActive());
    // The failed release also forgets the pressed row, so choosing one takes a new press.
    EXPECT_EQ(w.getPressed(), MainMenuWindow::NoRow);

    // Outside the menu the capture still hears it: a release there closes.
    m.rig.press(x2, y2);
    m.rig.moveTo(5, 5);
    EXPECT_EQ(w.getHovered(), MainMenuWindow::NoRow);
    m.rig.release(5, 5);
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(m.load->runs, 0);
    EXPECT_FALSE(m.menu->isRunning());
}

TEST(MainMenu, ARightClickClosesIt)
{
    Menu m({"Save"});
    ASSERT_TRUE(m.open());
    // Button 3 is the right one. The point lies outside the menu, whose corner is at (236, 200).
    m.rig.press(10, 10, 3);
    EXPECT_TRUE(m.window().isOpen()) << "a press alone is no click";
    m.rig.release(10, 10, 3);
    EXPECT_FALSE(m.window().isOpen());
    EXPECT_EQ(m.rig.sounds(), (Sounds{101}));
}

TEST(MainMenu, ADisabledOrRunningCommandIsGreyedAndCannotBeChosen)
{
    Menu m({"Config", "Load"});
    // Load is started before the menu opens, so its count is already 1 and must still be 1 after
    // the clicks.
    m.load->execute(nullptr);
    ASSERT_TRUE(m.open());
    MainMenuWindow& w = m.window();
    const int x = w.getX() + 11, y = w.getY() + 20;
    m.rig.frame("main_menu_disabled");
    EXPECT_EQ(m.rig.mismatches(*m.rig.picture(172), x, y + 30), 0) << "Config, disabled";
    EXPECT_EQ(m.rig.mismatches(*m.rig.picture(176), x, y + 60), 0) << "Load, running";
    for (int row : {1, 2}) {
        auto [rx, ry] = m.row(row);
        m.rig.click(rx, ry);
        EXPECT_TRUE(w.isOpen());
        EXPECT_TRUE(w.isActive());
    }
    EXPECT_EQ(m.config->runs, 0);
    EXPECT_EQ(m.load->runs, 1);
    // The last click left the pointer on row 2, so two Ups lead over the greyed row 1 to the close
    // row.
    m.rig.key(VK_UP);
    m.rig.key(VK_UP);
    m.rig.key(VK_RETURN);
    EXPECT_FALSE(w.isOpen()) << "the close row";
}

TEST(MainMenu, WithoutItsPicturesTheCommandEndsAtOnceAndTheGameGoesOn)
{
    ScreenRig::Options broken;
    // A single unreadable picture, the rollover of row 1, is enough to keep the menu from opening.
    broken.pictures.broken = {170};
    Menu m({"Save"}, broken);
    // The return value is still true; the failure shows in the command having finished before
    // execute() returns.
    EXPECT_TRUE(m.menu->execute(&m.finished));
    EXPECT_FALSE(m.menu->isRunning());
    EXPECT_EQ(m.finished.finished, (std::vector<std::string>{"MainMenu=1"}));
    EXPECT_EQ(m.rig.pause().getCount(), 0);
    m.rig.pass();
    EXPECT_TRUE(m.rig.screen().getChildren().empty());
    ASSERT_EQ(m.rig.systemBoxes().boxes().size(), 1u);
    EXPECT_NE(m.rig.systemBoxes().boxes()[0].text.find("メインメニューウィンドウにて"), std::string::npos);
}

} // namespace
} // namespace velto::test
