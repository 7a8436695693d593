// The click-wait executor over a real (headless) window, for the tests of
// click waits and of what follows them: a stage plane filling the window
// with the focus, the message frame over its lower part, a text feeder, and
// two logging hooks. Pictures pic0 and pic1 serve the wait mark.
#pragma once

#include "FixedGlyphs.h"
#include "PictureScenario.h"

#include "baselib/app/GameScreen.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseState.h"
#include "engine/stage/ClickCmdExecutor.h"
#include "engine/stage/ClickCmdHook.h"
#include "engine/stage/TextFeeder.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistoryBuffer.h"
#include "tests/support/ScriptHarness.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velto::test {

namespace clickrig {

constexpr int Width = 200;
constexpr int Height = 150;
// The message frame covers the plane from this line down.
constexpr int FrameTop = 100;

// The counter gives each window its own class name, ClickWait1, then ClickWait2, so one test can
// build several rigs without two windows sharing a name.
inline zolib2::MainFrameSettings frameSettings()
{
    static int count = 0;
    zolib2::MainFrameSettings settings;
    settings.className = "ClickWait" + std::to_string(++count);
    settings.clientWidth = Width;
    settings.clientHeight = Height;
    return settings;
}

} // namespace clickrig

// Hooks given the same vector record the order of calls between them. The vector and the name are
// not copied, so both must outlive the hook.
class HookLog : public qor::ClickCmdHook {
public:
    HookLog(const char* name, std::vector<std::string>& log) : name_(name), log_(log) {}
    void clickWaitBegan() override { log_.push_back(std::string(name_) + " began"); }
    void clickWaitEnded() override { log_.push_back(std::string(name_) + " ended"); }

private:
    const char* name_;
    std::vector<std::string>& log_;
};

// The decoder starts at once; the first command runs on the next pass.
struct ClickRig {
    // The harness's own text executor is left out because the feeder becomes the decoder's default
    // executor below.
    explicit ClickRig(const tools::ScenarioBuilder& s)
        : pictures({{10, 10}, {12, 8}}), window(clickrig::frameSettings()),
          h(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true}),
          frame(&pictures.reader, &history, std::make_unique<stagetest::FixedGlyphGenerator>()),
          feeder(&frame, &speed), click(&plane, &frame, &speed, &pictures.reader), first("first", log),
          second("second", log)
    {
        using namespace clickrig;
        EXPECT_TRUE(window.create(nullptr));
        window.show(zolib2::platform::SW_SHOW);
        root = std::make_unique<zolib2::MouseScreenComponent>(window);
        root->setVisible(true);
        root->setKeyEnabled(true);
        plane.setBounds(0, 0, Width, Height);
        plane.setVisible(true);
        plane.setKeyEnabled(true);
        root->addChild(&plane);
        plane.addChild(&frame);
        // The text size comes to 192 by 42: 200 - 8 across and 150 - 100 - 8 down.
        frame.setFrame(0, FrameTop, 4, 4, Width - 8, Height - FrameTop - 8, -1, qor::TextFrame::SetAll);
        EXPECT_TRUE(plane.requestFocus());
        h.decoder().setDefaultExecutor(&feeder);
        h.decoder().registerExecutor(&click);
        pause.addListener(&h.decoder());
        click.addHook(&first);
        click.addHook(&second);
        // Added a second time on purpose: a hook already present must still be called once per
        // event, which tests see in the log.
        click.addHook(&first);
        // The pointer starts on the plane above the message frame, and the empty pass delivers
        // this move before the script starts.
        zolib2::platform::synthetic::mouseMove(window.getHandle(), 10, 10);
        input([] {});
        // Started last, when the executors, the pause listener and the hooks are all in place.
        h.decoder().start(0);
    }
    ~ClickRig()
    {
        // The component tree goes while the window and the plane still exist. Messages still
        // queued are then delivered before the members they may refer to are destroyed.
        root.reset();
        drainWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }

    // Synthetic platform input, then one main-loop pass.
    void input(const std::function<void()>& make)
    {
        make();
        pumpWindowMessages();
        h.pass();
    }
    bool runUntil(const std::function<bool()>& done)
    {
        // The condition is tested before each pass, so one already true costs none. The limit of
        // 1000 passes makes a stuck script return false instead of hanging the test.
        for (int i = 0; i < 1000 && !done(); ++i)
            input([] {});
        return done();
    }
    // Stays true after the first recorded call, so it cannot tell later pages apart.
    bool printed() { return !h.recorder().calls().empty(); }
    zolib2::platform::WindowHandle handle() { return window.getHandle(); }
    // Only queues the button going down and up; call it inside input() so that the same pass
    // delivers both.
    void press(int button, int x, int y)
    {
        zolib2::platform::synthetic::mouseButton(handle(), button, true, x, y);
        zolib2::platform::synthetic::mouseButton(handle(), button, false, x, y);
    }
    void tap(unsigned key)
    {
        zolib2::platform::synthetic::key(handle(), key, true);
        zolib2::platform::synthetic::key(handle(), key, false);
    }

    // Order matters here: later members take pointers or references to earlier ones, such as click
    // to plane, frame and speed, and the two hooks to log.
    stagetest::PictureScenario pictures;
    zolib2::GameScreen window;
    std::unique_ptr<zolib2::MouseScreenComponent> root;
    zolib2::InputableComponent plane;
    ScriptHarness h;
    qor::TextHistoryBuffer history;
    qor::TextFrame frame;
    qor::ExecSpeed speed;
    qor::PauseState pause;
    qor::TextFeeder feeder;
    qor::ClickCmdExecutor click;
    std::vector<std::string> log;
    HookLog first;
    HookLog second;
};

} // namespace velto::test
