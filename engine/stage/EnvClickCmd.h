// The click waits, saved with the game.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/XekReader.h"
#include "engine/stage/ClickCmdExecutor.h"
#include "engine/stage/ScreenArea.h"
#include "engine/stage/TextFrame.h"

#include <memory>

namespace qor {

// Creates the click executor from the screen area, text frame, speed and reader of the layers
// below, which must be ready first. One object is registered both with the decoder, to run
// commands, and with the game context, to have its state saved.
template <class Below> class EnvClickCmd : public Below {
public:
    bool initLayer()
    {
        clickCmdExecutor = std::make_shared<ClickCmdExecutor>(this->screenArea.get(), this->textFrame.get(),
                                                              this->execSpeed.get(), this->xekReader.get());
        this->decoder->registerExecutor(clickCmdExecutor.get());
        this->contextManager->getGameContext().add(clickCmdExecutor.get());
        return true;
    }

    std::shared_ptr<ClickCmdExecutor> clickCmdExecutor;
};

} // namespace qor
