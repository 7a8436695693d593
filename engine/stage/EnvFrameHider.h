// Hiding the message frame and the layers the script names, for the script
// and for the player's hide-frames command; the script's part is saved with
// the game.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseState.h"
#include "engine/script/UserCmdManager.h"
#include "engine/stage/FrameHiderCmdExecutor.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/QorFrameHider.h"
#include "engine/stage/TextFrame.h"
#include "engine/stage/UserCmdHideFrames.h"

#include <memory>

namespace qor {

template <class Below> class EnvFrameHider : public Below {
public:
    bool initLayer()
    {
        qorFrameHider = std::make_shared<QorFrameHider>();
        qorFrameHider->addFrame(this->textFrame.get());
        userCmdHideFrames = std::make_shared<UserCmdHideFrames>(
            qorFrameHider.get(), this->mouseScreenComponent.get(), this->pauseState.get());
        this->userCmdManager->add(userCmdHideFrames);
        frameHiderCmdExecutor = std::make_shared<FrameHiderCmdExecutor>(
            qorFrameHider.get(), userCmdHideFrames, this->execSpeed.get(), this->layerManager.get());
        this->decoder->registerExecutor(frameHiderCmdExecutor.get());
        this->contextManager->getGameContext().add(frameHiderCmdExecutor.get());
        return true;
    }

    std::shared_ptr<QorFrameHider> qorFrameHider;
    std::shared_ptr<UserCmdHideFrames> userCmdHideFrames;
    std::shared_ptr<FrameHiderCmdExecutor> frameHiderCmdExecutor;
};

} // namespace qor
