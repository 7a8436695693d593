// Fast-forward: the execution speed, the read-text flags of the system
// context, the skip-mode commands and the player's speed commands.
#pragma once

#include "engine/script/BitSet.h"
#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/SettingItemSkipmode.h"
#include "engine/script/SkipmodeCmdExecutor.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/UserCmdSpeed.h"
#include "engine/script/UserSettingManager.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"

#include <memory>

namespace qor {

// Makes the fast-forward state and the flags first, because the skip-mode executor and the speed
// commands are built over them. The state and the executor join the game context, the flags the
// system context. Besides the core components, the user command manager and the user setting
// manager must come from layers below.
template <class Below> class EnvExecSpeed : public Below {
public:
    bool initLayer()
    {
        ContextManager& contexts = *this->contextManager;
        execSpeed = std::make_shared<ExecSpeed>();
        contexts.getGameContext().add(execSpeed.get());
        // The scenario supplies the count for the flags, with 0 passed as the fallback.
        readTextFlags = std::make_shared<BitSet>(this->xekReader->getOptionInt("CPM_COUNT", 0));
        contexts.getSystemContext().add(readTextFlags.get());
        skipmodeCmdExecutor = std::make_shared<SkipmodeCmdExecutor>(execSpeed.get(), readTextFlags.get(),
                                                                    this->variableManager.get());
        this->decoder->registerExecutor(skipmodeCmdExecutor.get());
        contexts.getGameContext().add(skipmodeCmdExecutor.get());

        UserCmdManager& commands = *this->userCmdManager;
        commands.add(std::make_shared<UserCmdFastSpeed>(this->decoder.get(), execSpeed.get()));
        commands.add(std::make_shared<UserCmdNormalSpeed>(execSpeed.get()));
        commands.add(std::make_shared<UserCmdToggleSpeed>(this->decoder.get(), execSpeed.get()));
        // The setting item works on the executor and not on the speed itself, so it can only be
        // made once the executor exists.
        this->userSettingManager->add(std::make_shared<SettingItemSkipmode>(skipmodeCmdExecutor.get()));
        return true;
    }

    std::shared_ptr<ExecSpeed> execSpeed;
    std::shared_ptr<BitSet> readTextFlags;
    std::shared_ptr<SkipmodeCmdExecutor> skipmodeCmdExecutor;
};

} // namespace qor
