// One pass of the main loop, on a fake clock: what runs, in which order,
// and how long the pass waits.
#include "game/app/MainLoop.h"

#include "baselib/app/App.h"
#include "baselib/app/GameScreen.h"
#include "baselib/loop/TimerTask.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/PauseState.h"
#include "tests/support/FakeClock.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zolib2;
using velto::test::FakeClock;

class IdleApp : public App {
public:
    IdleApp() : App(nullptr, "", platform::SW_SHOW, "test") {}
    std::unique_ptr<MainFrame> createFrame() override { return nullptr; }
    void mainLoop() override {}
};

// Everything that happens in a pass writes itself into one log.
struct Stage : Win32WindowListener, TimerTask, qor::PauseListener, Component {
    explicit Stage(std::vector<std::string>& log) : log(log) {}

    LRESULT handleWindowMessage(WindowHandle, unsigned message, WPARAM, LPARAM, bool& handled) override
    {
        handled = false;
        if (message == platform::WM_USER)
            log.push_back("window");
        return 0;
    }
    void run(std::uint32_t now) override
    {
        log.push_back("task@" + std::to_string(now));
        pause.pause();
    }
    // A message posted while the queue is dispatched goes out in the same pass.
    void paused(const qor::PauseEvent&) override
    {
        log.push_back("posted");
        pause.resume();
    }
    void resumed(const qor::PauseEvent&) override
    {
        log.push_back("posted again");
        repaint();
    }
    void paint(Image&) override { log.push_back("paint"); }

    std::vector<std::string>& log;
    qor::PauseState pause;
};

TEST(MainLoopPass, WindowMessagesThenDueTasksThenPostedMessagesThenTheRepaint)
{
    TimerTaskScheduler& scheduler = TimerTaskScheduler::getInstance();
    auto clock = std::make_unique<FakeClock>(scheduler.nextDue());
    IdleApp app;
    MainFrameSettings settings;
    settings.className = "MainLoopPass";
    settings.clientWidth = 64;
    settings.clientHeight = 48;
    GameScreen frame(settings);
    ASSERT_TRUE(frame.create(nullptr));
    MouseScreenComponent screen(frame);
    screen.setVisible(true);
    std::vector<std::string> log;
    Stage stage(log);
    stage.setBounds(0, 0, 16, 16);
    stage.setVisible(true);
    screen.addChild(&stage);
    stage.pause.addListener(&stage);
    frame.addListener(&stage);
    ASSERT_TRUE(velto::runMainLoopPass(app, &screen));
    log.clear();

    // Nothing pending: the pass sleeps in slices of at most 10 ms until just
    // past the task's due time, and what the task set off is shown in the
    // same pass.
    scheduler.scheduleOnce(&stage, 25);
    ASSERT_TRUE(velto::runMainLoopPass(app, &screen)); // takes the task's due time
    std::size_t sleepsBefore = clock->sleeps().size();
    std::uint32_t start = clock->now();
    ASSERT_TRUE(velto::runMainLoopPass(app, &screen));
    EXPECT_EQ(log, (std::vector<std::string>{"task@" + std::to_string(start + 26), "posted", "posted again",
                                             "paint"}));
    std::vector<std::uint32_t> slept(clock->sleeps().begin() + static_cast<std::ptrdiff_t>(sleepsBefore),
                                     clock->sleeps().end());
    EXPECT_EQ(slept, (std::vector<std::uint32_t>{10, 10, 5, 0}));

    // A window message and a task due now: no waiting, and the input comes
    // first.
    log.clear();
    scheduler.scheduleOnce(&stage, 0);
    platform::postMessage(frame.getHandle(), platform::WM_USER, 0, 0);
    sleepsBefore = clock->sleeps().size();
    ASSERT_TRUE(velto::runMainLoopPass(app, &screen));
    EXPECT_EQ(log, (std::vector<std::string>{"window", "task@" + std::to_string(clock->now()), "posted",
                                             "posted again", "paint"}));
    EXPECT_EQ(clock->sleeps().size(), sleepsBefore);

    // Nothing invalidated: nothing painted.
    log.clear();
    ASSERT_TRUE(velto::runMainLoopPass(app, &screen));
    EXPECT_TRUE(log.empty());

    // The quit message ends the loop before anything else runs.
    scheduler.scheduleOnce(&stage, 0);
    platform::postQuitMessage(0);
    EXPECT_FALSE(velto::runMainLoopPass(app, &screen));
    EXPECT_TRUE(log.empty());
    stage.cancel();
    frame.removeListener(&stage);
    screen.removeChild(&stage);
    velto::test::drainWindowMessages();
    // Back on the real clock, the next pass is due within its longest wait.
    clock.reset();
    scheduler.runDueTasks();
}

} // namespace
