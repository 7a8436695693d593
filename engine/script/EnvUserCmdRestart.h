// "Restart", asking the player through the environment's message boxes.
#pragma once

#include "engine/script/UserCmdManager.h"
#include "engine/script/UserCmdRestart.h"

#include <memory>

namespace qor {

template <class Below> class EnvUserCmdRestart : public Below {
public:
    bool initLayer()
    {
        this->userCmdManager->add(
            std::make_shared<UserCmdRestart>(this->contextManager.get(), this->getMessageBoxFactory()));
        return true;
    }
};

} // namespace qor
