// "Save" and "Load", the slot screens; each joins its enable group, so the
// script can forbid it.
#pragma once

#include "engine/script/UserCmdEnabled.h"
#include "engine/script/UserCmdManager.h"
#include "game/screens/UserCmdSaveLoad.h"

#include <memory>

namespace velto {

// Builds the two slot commands when the chain runs this layer, and shares each object between the
// user command manager and its enable group. Like the other command layers, it relies on the chain
// order: everything it passes on must come from a layer below.
template <class Below> class EnvUserCmdSaveLoad : public Below {
public:
    bool initLayer()
    {
        auto save = std::make_shared<UserCmdSave>(this->contextManager.get(), this->xekReader.get(),
                                                  this->mouseScreenComponent.get(), this->pauseState.get(),
                                                  this->mainWindowHandle(), this->getMessageBoxFactory(),
                                                  this->audioManager.get());
        auto load = std::make_shared<UserCmdLoad>(this->contextManager.get(), this->xekReader.get(),
                                                  this->mouseScreenComponent.get(), this->pauseState.get(),
                                                  this->mainWindowHandle(), this->getMessageBoxFactory(),
                                                  this->audioManager.get());
        this->userCmdManager->add(save);
        this->userCmdManager->add(load);
        // The group gets the same object as the manager, so a state set through the group is the
        // state of the registered command.
        this->saveEnabled->add(save);
        this->loadEnabled->add(load);
        return true;
    }
};

} // namespace velto
