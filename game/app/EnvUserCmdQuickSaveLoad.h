// "QuickSave" and "QuickLoad" on the one quick file the scenario names
// ("QUICK_SAVELOAD_FILENAME", "quick.sdt" without it); each joins its
// enable group.
#pragma once

#include "engine/script/UserCmdEnabled.h"
#include "engine/script/UserCmdManager.h"
#include "game/screens/SaveGame.h"
#include "game/screens/UserCmdQuickSaveLoad.h"

#include <memory>
#include <string>

namespace velto {

// Builds both quick commands when the chain runs this layer, out of parts that the layers below
// have already set up. Each command object is shared by the user command manager and its enable
// group.
template <class Below> class EnvUserCmdQuickSaveLoad : public Below {
public:
    bool initLayer()
    {
        // Resolved once and passed to both commands, so a quick load opens the same file that a
        // quick save writes.
        const std::string fileName = quickSaveFileName(this->xekReader.get());
        auto save = std::make_shared<UserCmdQuickSave>(
            fileName, this->contextManager.get(), this->xekReader.get(), this->mouseScreenComponent.get(),
            this->pauseState.get(), this->getMessageBoxFactory(), this->audioManager.get());
        auto load = std::make_shared<UserCmdQuickLoad>(
            fileName, this->contextManager.get(), this->xekReader.get(), this->mouseScreenComponent.get(),
            this->pauseState.get(), this->getMessageBoxFactory(), this->audioManager.get());
        this->userCmdManager->add(save);
        this->userCmdManager->add(load);
        // Both groups must exist before this layer runs, because they are used here without a null
        // test.
        this->saveEnabled->add(save);
        this->loadEnabled->add(load);
        return true;
    }
};

} // namespace velto
