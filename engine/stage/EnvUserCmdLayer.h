// The script's command-button layers, which run user commands by name, and
// their commands.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/script/UserCmdManager.h"
#include "engine/script/XekReader.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/UserCmdLayer.h"
#include "engine/stage/UserCmdLayerCmdExecutor.h"

#include <memory>

namespace qor {

// Adds the button layers by registering their type with the layer manager and their commands with
// the decoder. The type also receives the user command manager, which is how a button reaches the
// commands it runs. Both managers must come from parts initialised earlier.
template <class Below> class EnvUserCmdLayer : public Below {
public:
    bool initLayer()
    {
        this->layerManager->addLayerType(
            std::make_shared<UserCmdLayerType>(this->xekReader.get(), this->userCmdManager.get()));
        userCmdLayerCmdExecutor = std::make_shared<UserCmdLayerCmdExecutor>(this->layerManager.get());
        // Registered by raw pointer, owned by the member below.
        this->decoder->registerExecutor(userCmdLayerCmdExecutor.get());
        return true;
    }

    std::shared_ptr<UserCmdLayerCmdExecutor> userCmdLayerCmdExecutor;
};

} // namespace qor
