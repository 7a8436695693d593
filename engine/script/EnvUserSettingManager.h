// Makes the user setting manager that later layers add their setting items
// to; the settings are loaded from the registry once the whole chain ran.
#pragma once

#include "engine/script/UserSettingManager.h"

#include <memory>

namespace qor {

template <class Below> class EnvUserSettingManager : public Below {
public:
    bool initLayer()
    {
        userSettingManager = std::make_shared<UserSettingManager>();
        return true;
    }

    std::shared_ptr<UserSettingManager> userSettingManager;
    // Set once the settings were loaded, so that they are written at exit.
    bool settingsLoaded = false;
};

} // namespace qor
