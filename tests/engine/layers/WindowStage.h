// The layer tests' stage inside a real window, for input: the window's root
// holds the stage plane (it has the focus and takes keys), the graphic plane
// over the whole window and the message frame as a strip at its bottom, all
// three registered as the global layers. Synthetic platform input reaches
// the layers as it would in the game. The script runs on a harness with the
// image-layer, layer-manager, wait, button and layer-input commands.
#pragma once

#include "baselib/app/GameScreen.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/platform/WindowSystem.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/WaitCmdExecutor.h"
#include "engine/stage/LayerInputCmdExecutor.h"
#include "engine/stage/UserCmdLayer.h"
#include "engine/stage/UserCmdLayerCmdExecutor.h"
#include "tests/engine/layers/LayerFixture.h"
#include "tests/support/WindowMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace layertest {

namespace synthetic = zolib2::platform::synthetic;

constexpr int WindowWidth = 200;
constexpr int WindowHeight = 100;
// The message frame's strip.
constexpr int FrameTop = 60;

inline zolib2::MainFrameSettings stageWindowSettings()
{
    zolib2::MainFrameSettings s;
    s.className = "LayerStageWindow";
    s.clientWidth = WindowWidth;
    s.clientHeight = WindowHeight;
    return s;
}

struct WindowStage {
    // The initialisers hand out references and addresses of other members, so they rely on the
    // declaration order below: dir exists before prepare and the harness use it, and the planes,
    // layers and harness exist before the executors are given them.
    explicit WindowStage(const ScenarioBuilder& s)
        : harness(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true},
                  LayerRig::prepare(dir)),
          window(stageWindowSettings()), speed(std::make_shared<qor::ExecSpeed>()), waits(speed),
          imageLayers(&harness.scenario(), &layers), managerCommands(&layers, &harness.variables()),
          buttons(&layers), input(&layers, stage.get(), &harness.variables())
    {
        // The cache is lent to the scenario by address; the destructor takes it back.
        harness.scenario().setImageCache(&images);
        if (!window.create(nullptr))
            throw std::runtime_error("no window for the stage");
        window.show(zolib2::platform::SW_SHOW);
        root = std::make_unique<zolib2::MouseScreenComponent>(window);
        root->setVisible(true);
        root->setKeyEnabled(true);
        stage->setBounds(0, 0, WindowWidth, WindowHeight);
        stage->setVisible(true);
        stage->setKeyEnabled(true);
        graph->setBounds(0, 0, WindowWidth, WindowHeight);
        // Children lie deepest first, so this large depth keeps the graphic plane behind the
        // message frame, which covers y 60 to 99 of the same window.
        graph->setDepth(1000);
        graph->setVisible(true);
        frame->setLocationAndSize(0, FrameTop, WindowWidth, WindowHeight - FrameTop);
        frame->setVisible(true);
        root->addChild(stage.get());
        stage->addChild(graph.get());
        stage->addChild(frame.get());
        // Asked only now that the stage is visible, takes keys and hangs under the root in a real
        // window; keys sent by the tests go to the focused component.
        EXPECT_TRUE(stage->requestFocus());
        // Registered as global layers, the planes stay when the destructor resets the manager,
        // which removes script layers only.
        layers.addGlobalLayer(qor::LayerManager::ScreenLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(stage));
        layers.addGlobalLayer(qor::LayerManager::FrameLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(frame));
        layers.addGlobalLayer(qor::LayerManager::GraphLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(graph));
        layers.addLayerType(std::make_shared<qor::ImageLayerType>(&harness.scenario()));
        layers.addLayerType(buttonType);
        for (qor::CodeCmdExecutor* e : std::initializer_list<qor::CodeCmdExecutor*>{
                 &imageLayers, &managerCommands, &waits, &buttons, &input})
            harness.decoder().registerExecutor(e);
        // Showing the window and taking the focus may leave messages behind; they are handled here
        // so that they do not mix with a test's first input.
        settle();
    }

    ~WindowStage()
    {
        // The script layers go first, while the planes they hang on are still in the window. Next
        // the root goes, before the window it was built on. The message queue is shared by the
        // process, so whatever this stage posted is handled here and cannot reach the next test.
        layers.reset();
        root.reset();
        velto::test::drainWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
        harness.scenario().setImageCache(nullptr);
    }

    // The pending window messages, then the event messages they posted.
    void settle()
    {
        velto::test::pumpWindowMessages();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }
    // Like the other input helpers, this settles before it returns, so a test can check the result
    // on the next line.
    void moveTo(int x, int y)
    {
        synthetic::mouseMove(window.getHandle(), x, y);
        settle();
    }
    void press(int x, int y)
    {
        synthetic::mouseButton(window.getHandle(), 1, true, x, y);
        settle();
    }
    void release(int x, int y)
    {
        synthetic::mouseButton(window.getHandle(), 1, false, x, y);
        settle();
    }
    void click(int x, int y)
    {
        // The pointer moves there first, so the layers see it arrive before the button goes down,
        // as with a real mouse.
        moveTo(x, y);
        press(x, y);
        release(x, y);
    }
    void key(unsigned code, bool pressed)
    {
        synthetic::key(window.getHandle(), code, pressed);
        settle();
    }

    // Null when the id is not registered and also when the layer is of another type.
    template <class T> T* layer(int id) { return dynamic_cast<T*>(layers.getLayer(id).get()); }

    TempDir dir;
    qor::ImageCache images;
    ScriptHarness harness;
    zolib2::GameScreen window;
    std::unique_ptr<zolib2::MouseScreenComponent> root;
    std::shared_ptr<zolib2::InputableComponent> stage = std::make_shared<zolib2::InputableComponent>();
    std::shared_ptr<zolib2::InputableComponent> graph = std::make_shared<zolib2::InputableComponent>();
    std::shared_ptr<zolib2::InputableComponent> frame = std::make_shared<zolib2::InputableComponent>();
    qor::UserCmdManager commands;
    qor::LayerManager layers;
    // The initialiser takes the addresses of the harness's scenario and of commands, so both must
    // stay declared above it.
    std::shared_ptr<qor::UserCmdLayerType> buttonType =
        std::make_shared<qor::UserCmdLayerType>(&harness.scenario(), &commands);
    std::shared_ptr<qor::ExecSpeed> speed;
    qor::WaitCmdExecutor waits;
    qor::ImageLayerCmdExecutor imageLayers;
    qor::LayerManagerCmdExecutor managerCommands;
    qor::UserCmdLayerCmdExecutor buttons;
    qor::LayerInputCmdExecutor input;
};

} // namespace layertest
