// "Restart": asks whether to start the game over and, on yes, resets every
// game holder through the context manager.
#pragma once

#include "engine/script/UserCmdConfirm.h"

namespace qor {

class ContextManager;

class UserCmdRestart : public UserCmdConfirm {
public:
    UserCmdRestart(ContextManager* contexts, MessageBoxFactory* factory);

    const char* displayName() const override;
    const char* name() const override { return "Restart"; }

protected:
    void confirmed() override;

private:
    ContextManager* contexts_;
};

} // namespace qor
