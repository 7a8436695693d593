// "Exit", asking the player through the environment's message boxes.
#pragma once

#include "baselib/app/GameScreen.h"
#include "engine/script/UserCmdExit.h"
#include "engine/script/UserCmdManager.h"

#include <memory>

namespace qor {

template <class Below> class EnvUserCmdExit : public Below {
public:
    bool initLayer()
    {
        this->userCmdManager->add(
            std::make_shared<UserCmdExit>(this->gameScreen, this->getMessageBoxFactory()));
        return true;
    }
};

} // namespace qor
