// The script's save and load commands, and the two enable groups that every
// way of saving and of loading joins; both groups are saved with the game.
#pragma once

#include "engine/script/ContextCmdExecutor.h"
#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/UserCmdEnabled.h"

#include <memory>

namespace qor {

template <class Below> class EnvContextCmd : public Below {
public:
    bool initLayer()
    {
        saveEnabled = std::make_shared<UserCmdEnabled>();
        loadEnabled = std::make_shared<UserCmdEnabled>();
        this->contextManager->getGameContext().add(saveEnabled.get());
        this->contextManager->getGameContext().add(loadEnabled.get());
        contextCmdExecutor = std::make_shared<ContextCmdExecutor>(
            this->userCmdManager.get(), this->contextManager.get(), this->contextSummarizerChapter.get(),
            saveEnabled.get(), loadEnabled.get());
        this->decoder->registerExecutor(contextCmdExecutor.get());
        return true;
    }

    std::shared_ptr<UserCmdEnabled> saveEnabled;
    std::shared_ptr<UserCmdEnabled> loadEnabled;
    std::shared_ptr<ContextCmdExecutor> contextCmdExecutor;
};

} // namespace qor
