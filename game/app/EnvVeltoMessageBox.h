// The game's message boxes, skinned with the system pictures and opening on
// the screen component: the one factory every confirmation of the engine
// and of the game screens uses.
#pragma once

#include "engine/script/MessageBoxFactory.h"
#include "game/screens/VeltoMsgBoxFactory.h"

#include <memory>

namespace velto {

template <class Below> class EnvVeltoMessageBox : public Below {
public:
    bool initLayer()
    {
        veltoMsgBoxFactory = std::make_shared<VeltoMsgBoxFactory>(
            this->mouseScreenComponent.get(), this->xekReader.get(), this->audioManager.get());
        return true;
    }

    // What the layers above hand to the commands that ask the player.
    qor::MessageBoxFactory* getMessageBoxFactory() const { return veltoMsgBoxFactory.get(); }

    std::shared_ptr<VeltoMsgBoxFactory> veltoMsgBoxFactory;
};

} // namespace velto
