// The player's "SkipFeed": skips the running text up to the next command.
#pragma once

#include "engine/script/UserCmdManager.h"
#include "engine/script/UserCmdSkip.h"

#include <memory>

namespace qor {

template <class Below> class EnvUserCmdSkipFeed : public Below {
public:
    bool initLayer()
    {
        this->userCmdManager->add(std::make_shared<UserCmdSkipFeed>(this->decoder.get()));
        return true;
    }
};

} // namespace qor
