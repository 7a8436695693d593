// The player's "DefaultSave" and "DefaultLoad", which open the slot screens
// or save and load quickly as the default-method setting says.
#pragma once

#include "engine/script/SettingItemDefaultSaveLoadMethod.h"
#include "engine/script/UserCmdDefaultSaveLoad.h"
#include "engine/script/UserCmdEnabled.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/UserSettingManager.h"

#include <memory>

namespace qor {

template <class Below> class EnvDefaultSaveLoad : public Below {
public:
    bool initLayer()
    {
        UserCmdManager& commands = *this->userCmdManager;
        auto save = std::make_shared<UserCmdDefaultSave>(&defaultSaveLoadMethod, &commands);
        auto load = std::make_shared<UserCmdDefaultLoad>(&defaultSaveLoadMethod, &commands);
        commands.add(save);
        commands.add(load);
        this->userSettingManager->add(
            std::make_shared<SettingItemDefaultSaveLoadMethod>(&defaultSaveLoadMethod));
        this->saveEnabled->add(save);
        this->loadEnabled->add(load);
        return true;
    }

    // 1: the quick save and load; the commands read it at every run.
    int defaultSaveLoadMethod = 1;
};

} // namespace qor
