// The stage: the window's root component holding the stage plane, which
// holds the graphic plane (further back, parent of the script's layers) and
// the message frame; the transition engine they share; the message history;
// and the commands of the planes, the text, the history and the choices.
#pragma once

#include "baselib/app/GameScreen.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/UserSettingManager.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"
#include "engine/stage/GraphArea.h"
#include "engine/stage/GraphCmdExecutor.h"
#include "engine/stage/ImageEffector.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/ManagedGlobalLayer.h"
#include "engine/stage/PresetPosContainer.h"
#include "engine/stage/ScreenArea.h"
#include "engine/stage/ScreenCmdExecutor.h"
#include "engine/stage/SelectCmdExecutor.h"
#include "engine/stage/SettingItemVisualEffect.h"
#include "engine/stage/TextCmdExecutor.h"
#include "engine/stage/TextEater.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/TextHistCmdExecutor.h"
#include "engine/stage/TextHistoryBuffer.h"

#include <memory>

namespace qor {

// Builds the stage from the bottom up: history and transition engine first, then the planes that
// point to them, then the executors that point to the planes. Each object is owned by a member
// here and handed on mostly as a raw pointer, so the order of creation matters. The planes form a
// component tree and are also entered in the layer manager as global layers. The reader, managers,
// decoder, speed and preset positions come from Below and must be ready before initLayer runs.
template <class Below> class EnvScreen : public Below {
public:
    // Drawn before the message frame, which stays at depth 0.
    static constexpr int GraphAreaDepth = 1000;

    bool initLayer()
    {
        const XekReader* reader = this->xekReader.get();
        ContextCollector& game = this->contextManager->getGameContext();
        // One size serves the transition engine and both planes. The fallback is 640 x 480 when
        // the options are not given.
        const int width = reader->getOptionInt("WINDOW_WIDTH", 640);
        const int height = reader->getOptionInt("WINDOW_HEIGHT", 480);

        // Made first because the message frame and the history commands both take its pointer.
        textHistoryBuffer = std::make_shared<TextHistoryBuffer>();
        game.add(textHistoryBuffer.get());
        // The stage plane and the graphic plane both receive this one engine, so it must exist
        // before either of them.
        imageEffector = std::make_shared<ImageEffector>(width, height);
        // Without a window (tests of the environment alone) the planes stand
        // on their own.
        if (this->gameScreen) {
            // The root component is made only with a main frame; later users of
            // mouseScreenComponent must allow for null.
            mouseScreenComponent = std::make_shared<zolib2::MouseScreenComponent>(*this->gameScreen);
            mouseScreenComponent->setVisible(true);
            mouseScreenComponent->setKeyEnabled(true);
        }

        screenArea = std::make_shared<ScreenArea>(imageEffector.get());
        screenArea->setBounds(0, 0, width, height);
        screenArea->setVisible(true);
        // The stage plane hangs under the root only when there is one. The graphic plane and the
        // message frame are its children in both cases.
        if (mouseScreenComponent)
            mouseScreenComponent->addChild(screenArea.get());
        game.add(screenArea.get());

        // Sized like the stage, so that the layers it clips stay visible.
        graphArea = std::make_shared<GraphArea>(reader, imageEffector.get());
        graphArea->setBounds(0, 0, width, height);
        // 1000 against the message frame's 0: the larger depth lies further back, so text appears
        // over the pictures.
        graphArea->setDepth(GraphAreaDepth);
        graphArea->setVisible(true);
        screenArea->addChild(graphArea.get());
        game.add(graphArea.get());

        // Unlike the two planes, the frame gets no bounds here; it is given the reader and the
        // history instead.
        textFrame = std::make_shared<TextFrame>(reader, textHistoryBuffer.get());
        textFrame->setVisible(true);
        screenArea->addChild(textFrame.get());
        game.add(textFrame.get());
        textEater = std::shared_ptr<TextEater>(textFrame, textFrame.get());

        // Asked for after the tree is complete, so that keys go to the stage plane, where the key
        // listeners of the environment are attached.
        screenArea->requestFocus();

        LayerManager& layers = *this->layerManager;
        // The wrappers take the shared pointers, not raw ones. The planes are entered under the
        // manager's fixed ids, next to the layers the script creates.
        layers.addGlobalLayer(LayerManager::ScreenLayerId, std::make_shared<ManagedGlobalLayer>(screenArea));
        layers.addGlobalLayer(LayerManager::FrameLayerId, std::make_shared<ManagedGlobalLayer>(textFrame));
        layers.addGlobalLayer(LayerManager::GraphLayerId, std::make_shared<ManagedGlobalLayer>(graphArea));

        Decoder& decoder = *this->decoder;
        ExecSpeed* speed = this->execSpeed.get();
        screenCmdExecutor = std::make_shared<ScreenCmdExecutor>(screenArea.get(), speed);
        decoder.registerExecutor(screenCmdExecutor.get());
        // This executor depends on parts set up earlier: the layer manager and the preset
        // positions. Since presetPosContainer is reached through this->, a stack without that
        // member below fails to compile.
        graphCmdExecutor =
            std::make_shared<GraphCmdExecutor>(graphArea.get(), speed, reader, &layers,
                                               this->presetPosContainer.get(), this->variableManager.get());
        decoder.registerExecutor(graphCmdExecutor.get());
        // The graphic, text and choice executors join the game context as well as the decoder; the
        // screen and history executors are only registered with the decoder.
        game.add(graphCmdExecutor.get());
        textCmdExecutor = std::make_shared<TextCmdExecutor>(textFrame.get(), this->contextManager.get());
        decoder.registerExecutor(textCmdExecutor.get());
        game.add(textCmdExecutor.get());
        textHistCmdExecutor = std::make_shared<TextHistCmdExecutor>(textHistoryBuffer.get());
        decoder.registerExecutor(textHistCmdExecutor.get());
        // Choices need both the message frame and the stage plane, so this comes after both are
        // made.
        selectCmdExecutor =
            std::make_shared<SelectCmdExecutor>(textFrame.get(), screenArea.get(), speed, reader);
        decoder.registerExecutor(selectCmdExecutor.get());
        game.add(selectCmdExecutor.get());

        // The setting works through the graphic executor, so it can be added only once that
        // executor exists.
        this->userSettingManager->add(std::make_shared<SettingItemVisualEffect>(graphCmdExecutor.get()));
        return true;
    }

    // Members are released in reverse order: the executors at the end go before the planes and the
    // history they point to. Keep new members after whatever they point to.
    std::shared_ptr<TextHistoryBuffer> textHistoryBuffer;
    std::shared_ptr<ImageEffector> imageEffector;
    // Null without a main frame.
    std::shared_ptr<zolib2::MouseScreenComponent> mouseScreenComponent;
    std::shared_ptr<ScreenArea> screenArea;
    std::shared_ptr<GraphArea> graphArea;
    std::shared_ptr<TextFrame> textFrame;
    // The message frame as the text feeder's receiver; shares its count.
    std::shared_ptr<TextEater> textEater;
    std::shared_ptr<ScreenCmdExecutor> screenCmdExecutor;
    std::shared_ptr<GraphCmdExecutor> graphCmdExecutor;
    std::shared_ptr<TextCmdExecutor> textCmdExecutor;
    std::shared_ptr<TextHistCmdExecutor> textHistCmdExecutor;
    std::shared_ptr<SelectCmdExecutor> selectCmdExecutor;
};

} // namespace qor
