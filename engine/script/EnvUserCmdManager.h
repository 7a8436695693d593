// Makes the user command manager that later layers add their commands to.
#pragma once

#include "engine/script/UserCmdManager.h"

#include <memory>

namespace qor {

template <class Below> class EnvUserCmdManager : public Below {
public:
    bool initLayer()
    {
        userCmdManager = std::make_shared<UserCmdManager>();
        return true;
    }

    std::shared_ptr<UserCmdManager> userCmdManager;
};

} // namespace qor
