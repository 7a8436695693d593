// Auto-click: the manager hooked into the click waits, which watches the
// message frame and the line's voice; its voice command, the player's three
// switches and the delay setting.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/UserSettingManager.h"
#include "engine/stage/AutoClickCmdExecutor.h"
#include "engine/stage/AutoClickManager.h"
#include "engine/stage/SettingItemAutoClickWait.h"
#include "engine/stage/UserCmdAutoClick.h"

#include <memory>

namespace qor {

// Creates the auto-click manager from the audio manager, text frame and click executor of the
// layers below, so all three must be set up before initLayer runs. The same manager is then handed
// to the game context, the command executor, the three user commands and the delay setting, which
// therefore act on one shared state.
template <class Below> class EnvAutoClick : public Below {
public:
    // Number of choices passed to the delay setting.
    static constexpr int WaitChoices = 11;

    bool initLayer()
    {
        autoClickManager = std::make_shared<AutoClickManager>(this->audioManager.get(), this->textFrame.get(),
                                                              this->clickCmdExecutor.get());
        // Registered by raw pointer, so the member below must keep the manager alive as long as
        // the context uses it.
        this->contextManager->getGameContext().add(autoClickManager.get());
        autoClickCmdExecutor = std::make_shared<AutoClickCmdExecutor>(autoClickManager.get());
        this->decoder->registerExecutor(autoClickCmdExecutor.get());
        UserCmdManager& commands = *this->userCmdManager;
        commands.add(std::make_shared<UserCmdAutoClickOn>(autoClickManager.get()));
        commands.add(std::make_shared<UserCmdAutoClickOff>(autoClickManager.get()));
        commands.add(std::make_shared<UserCmdAutoClickToggle>(autoClickManager.get()));
        this->userSettingManager->add(
            std::make_shared<SettingItemAutoClickWait>(autoClickManager.get(), WaitChoices));
        return true;
    }

    std::shared_ptr<AutoClickManager> autoClickManager;
    std::shared_ptr<AutoClickCmdExecutor> autoClickCmdExecutor;
};

} // namespace qor
