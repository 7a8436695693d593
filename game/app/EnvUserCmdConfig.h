// "Config", the settings screen over the user setting manager.
#pragma once

#include "engine/script/UserCmdManager.h"
#include "game/screens/UserCmdConfig.h"

#include <memory>

namespace velto {

template <class Below> class EnvUserCmdConfig : public Below {
public:
    bool initLayer()
    {
        this->userCmdManager->add(std::make_shared<UserCmdConfig>(
            this->mouseScreenComponent.get(), this->userSettingManager.get(), this->pauseState.get(),
            this->xekReader.get(), this->audioManager.get()));
        return true;
    }
};

} // namespace velto
