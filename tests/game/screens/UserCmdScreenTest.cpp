// How every screen command opens its window, holds the engine while it is
// open and ends when it closes, and the conventions the windows share:
// sounds, focus, the right button and a failed window.
#include "baselib/platform/VirtualKeys.h"
#include "tests/game/screens/ScreenRig.h"
#include "tests/game/screens/TestScreen.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace zolib2::platform;
using PauseAt = UserCmdScreen::PauseAt;
using Sounds = std::vector<int>;

// The rig stands ahead of the command because the command is constructed from pointers to the
// rig's screen, pause, reader and audio. Members are built in declaration order and destroyed in
// reverse, so those pointers stay valid for the command's whole life.
struct Opened {
    explicit Opened(PauseAt pauseAt, const ScreenRig::Options& options = {})
        : rig(options), command("Config", &rig.screen(), &rig.pause(), pauseAt, &rig.reader(), &rig.audio())
    {
    }
    ScreenRig rig;
    UserCmdTestScreen command;
    FinishLog log;
};

TEST(ScreenCommand, TheEngineIsHeldExactlyWhileTheScreenIsOpen)
{
    for (PauseAt pauseAt : {PauseAt::BeforeBuilding, PauseAt::AfterOpening}) {
        SCOPED_TRACE(pauseAt == PauseAt::BeforeBuilding ? "paused before building" : "paused after opening");
        Opened o(pauseAt);
        ASSERT_TRUE(o.command.execute(&o.log));
        ASSERT_TRUE(o.command.screen());
        EXPECT_TRUE(o.command.isRunning());
        EXPECT_EQ(o.rig.pause().getCount(), 1);
        EXPECT_TRUE(o.rig.screen().hasChild(o.command.screen()));
        o.rig.pass();
        // Reading the sounds also empties the list: the 100 seen here is gone by the check after
        // Escape, which expects 101 alone.
        EXPECT_EQ(o.rig.sounds(), (Sounds{100}));
        EXPECT_TRUE(o.command.screen()->hasFocus());
        const auto& close = tools::systemLayout::settingsClose;
        EXPECT_EQ(o.rig.mismatches(*o.rig.picture(2), close.x, close.y), 0);
        // The button may cover at most width times height pixels of the background, so up to that
        // many may differ from the picture.
        EXPECT_LE(o.rig.mismatches(*o.rig.picture(1), 0, 0), close.width * close.height)
            << "the background drawn at its place, under the button";
        o.rig.frame("screen_open");

        // No pass follows the key, so the close, the deletion of the screen and the finish report
        // must all be done when key() returns.
        o.rig.key(VK_ESCAPE);
        EXPECT_FALSE(o.command.screen()) << "deleted once closed";
        EXPECT_FALSE(o.command.isRunning());
        EXPECT_EQ(o.rig.pause().getCount(), 0);
        EXPECT_EQ(o.log.finished, (std::vector<std::string>{"Config=1"}));
        EXPECT_EQ(o.rig.sounds(), (Sounds{101}));
        EXPECT_TRUE(o.rig.screen().getChildren().empty());
    }
}

TEST(ScreenCommand, AScreenWithoutItsPicturesFailsCleanly)
{
    ScreenRig::Options broken;
    broken.pictures.broken = {50};
    for (PauseAt pauseAt : {PauseAt::BeforeBuilding, PauseAt::AfterOpening}) {
        Opened o(pauseAt, broken);
        // A screen that cannot be built still makes execute() return true, and the finish is
        // logged before it returns, so the caller is not left waiting for a window to close.
        EXPECT_TRUE(o.command.execute(&o.log));
        EXPECT_FALSE(o.command.isRunning());
        EXPECT_FALSE(o.command.screen());
        EXPECT_EQ(o.log.finished, (std::vector<std::string>{"Config=1"}));
        EXPECT_EQ(o.rig.pause().getCount(), 0);
        // A pass after the failure shows that nothing was left queued: no child window appears and
        // no opening sound plays.
        o.rig.pass();
        EXPECT_TRUE(o.rig.screen().getChildren().empty());
        EXPECT_TRUE(o.rig.sounds().empty());
        ASSERT_EQ(o.rig.systemBoxes().boxes().size(), 1u);
        EXPECT_NE(o.rig.systemBoxes().boxes()[0].text.find("ユーザー設定画面"), std::string::npos);
        // The next try loads again and fails again, once more reported.
        EXPECT_TRUE(o.command.execute(&o.log));
        EXPECT_EQ(o.rig.systemBoxes().boxes().size(), 2u);
    }
}

TEST(ScreenCommand, ControlsSoundOnRolloverAndPressAndTheRightButtonCloses)
{
    Opened o(PauseAt::BeforeBuilding);
    o.command.execute(&o.log);
    o.rig.pass();
    // Drops the opening sound, so that the next check sees the rollover's 102 alone.
    o.rig.sounds();
    const auto& close = tools::systemLayout::settingsClose;
    const int x = close.x + 10, y = close.y + 10;
    o.rig.moveTo(x, y);
    EXPECT_EQ(o.rig.sounds(), (Sounds{102}));
    EXPECT_EQ(o.rig.mismatches(*o.rig.picture(3), close.x, close.y), 0) << "the rollover picture";
    o.rig.press(x, y);
    EXPECT_EQ(o.rig.sounds(), (Sounds{103}));
    EXPECT_EQ(o.rig.mismatches(*o.rig.picture(4), close.x, close.y), 0) << "the pressed picture";
    // The press began on the button but ends elsewhere, which must leave the screen open.
    o.rig.moveTo(100, 300);
    o.rig.release(100, 300);
    EXPECT_TRUE(o.command.screen()) << "released away from the button: no action";

    // Button 3 is the right one; it closes the screen from a point outside the close button.
    o.rig.press(100, 300, 3);
    EXPECT_FALSE(o.command.isRunning());
    EXPECT_EQ(o.rig.pause().getCount(), 0);
}

TEST(ScreenCommand, TwoOpenScreensHoldTheEngineUntilBothHaveClosed)
{
    Opened o(PauseAt::BeforeBuilding);
    // Shares the first command's screen and pause, so the two holds add up to 2. Declared after
    // the rig's owner, it is destroyed before the objects it points to.
    UserCmdTestScreen second("Save", &o.rig.screen(), &o.rig.pause(), PauseAt::BeforeBuilding,
                             &o.rig.reader(), &o.rig.audio());
    o.command.execute(nullptr);
    second.execute(nullptr);
    o.rig.pass();
    EXPECT_EQ(o.rig.pause().getCount(), 2);
    EXPECT_TRUE(second.screen()->hasFocus());
    // Escape goes to the focused second screen only. One hold remains, so the engine stays paused
    // until the first screen closes too.
    o.rig.key(VK_ESCAPE);
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(o.rig.pause().isPaused());
    o.command.screen()->close();
    o.rig.pass();
    EXPECT_FALSE(o.command.isRunning());
    EXPECT_FALSE(o.rig.pause().isPaused());
}

} // namespace
} // namespace velto::test
