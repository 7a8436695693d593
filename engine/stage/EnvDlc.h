// Scripted animation of the layers, saved with the game, and its commands.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/XekReader.h"
#include "engine/stage/DynamicLayerController.h"
#include "engine/stage/DynamicLayerControllerCmdExecutor.h"
#include "engine/stage/LayerManager.h"

#include <memory>

namespace qor {

// Creates the animation controller over the layer manager, adds it to the game context and
// registers the executor that drives it. The layer manager, reader, speed, context and decoder
// must be ready beforehand.
template <class Below> class EnvDlc : public Below {
public:
    bool initLayer()
    {
        dynamicLayerController =
            std::make_shared<DynamicLayerController>(this->layerManager.get(), this->xekReader.get());
        this->contextManager->getGameContext().add(dynamicLayerController.get());
        dynamicLayerControllerCmdExecutor = std::make_shared<DynamicLayerControllerCmdExecutor>(
            dynamicLayerController.get(), this->execSpeed.get());
        this->decoder->registerExecutor(dynamicLayerControllerCmdExecutor.get());
        return true;
    }

    // Keep this before the executor: members are destroyed in reverse order, and the executor's
    // destructor still calls the controller.
    std::shared_ptr<DynamicLayerController> dynamicLayerController;
    std::shared_ptr<DynamicLayerControllerCmdExecutor> dynamicLayerControllerCmdExecutor;
};

} // namespace qor
