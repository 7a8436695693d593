// "MessageHistory", the history screen over the text history buffer.
#pragma once

#include "engine/script/UserCmdManager.h"
#include "game/screens/UserCmdMsgHist.h"

#include <memory>

namespace velto {

template <class Below> class EnvUserCmdMsgHist : public Below {
public:
    bool initLayer()
    {
        this->userCmdManager->add(std::make_shared<UserCmdMsgHist>(
            this->textHistoryBuffer.get(), this->mouseScreenComponent.get(), this->pauseState.get(),
            this->xekReader.get(), this->audioManager.get()));
        return true;
    }
};

} // namespace velto
