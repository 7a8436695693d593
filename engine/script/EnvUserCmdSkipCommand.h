// The player's "SkipCommand": cuts the running command short.
#pragma once

#include "engine/script/UserCmdManager.h"
#include "engine/script/UserCmdSkip.h"

#include <memory>

namespace qor {

template <class Below> class EnvUserCmdSkipCommand : public Below {
public:
    bool initLayer()
    {
        this->userCmdManager->add(std::make_shared<UserCmdSkipCommand>(this->decoder.get()));
        return true;
    }
};

} // namespace qor
