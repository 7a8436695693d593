// The scenario's key and mouse bindings ("KeyCmdSender.key%d"), matched
// against the input of the stage: keys and buttons on the screen plane,
// buttons on the message frame and the graphic plane.
#pragma once

#include "engine/script/KeyCmdSender.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/XekReader.h"
#include "engine/stage/GraphArea.h"
#include "engine/stage/ScreenArea.h"
#include "engine/stage/TextFrame.h"

#include <memory>

namespace qor {

template <class Below> class EnvKeyCmdSender : public Below {
public:
    // The planes live longer than the sender: they must not keep it.
    ~EnvKeyCmdSender() override
    {
        if (!keyCmdSender)
            return;
        if (this->screenArea) {
            this->screenArea->removeMouseListener(keyCmdSender.get());
            this->screenArea->removeKeyListener(keyCmdSender.get());
        }
        if (this->textFrame)
            this->textFrame->removeMouseListener(keyCmdSender.get());
        if (this->graphArea)
            this->graphArea->removeMouseListener(keyCmdSender.get());
    }

    bool initLayer()
    {
        keyCmdSender = std::make_shared<KeyCmdSender>(this->userCmdManager.get());
        if (this->screenArea) {
            this->screenArea->addMouseListener(keyCmdSender.get());
            this->screenArea->addKeyListener(keyCmdSender.get());
        }
        if (this->textFrame)
            this->textFrame->addMouseListener(keyCmdSender.get());
        if (this->graphArea)
            this->graphArea->addMouseListener(keyCmdSender.get());
        keyCmdSender->addBindings(*this->xekReader);
        return true;
    }

    std::shared_ptr<KeyCmdSender> keyCmdSender;
};

} // namespace qor
