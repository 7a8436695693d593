// The registry of every layer, saved with the game, and its commands.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/LayerManagerCmdExecutor.h"

#include <memory>

namespace qor {

// Creates the layer registry that the environment's other stage parts use through
// this->layerManager, and hooks it to the saved game context and the decoder. It must therefore be
// initialised before the parts that add layer types, global layers or delete listeners.
template <class Below> class EnvLayerManager : public Below {
public:
    bool initLayer()
    {
        layerManager = std::make_shared<LayerManager>();
        this->contextManager->getGameContext().add(layerManager.get());
        layerManagerCmdExecutor =
            std::make_shared<LayerManagerCmdExecutor>(layerManager.get(), this->variableManager.get());
        this->decoder->registerExecutor(layerManagerCmdExecutor.get());
        return true;
    }

    // Declared before its executor, so it is released after the executor that points to it.
    std::shared_ptr<LayerManager> layerManager;
    std::shared_ptr<LayerManagerCmdExecutor> layerManagerCmdExecutor;
};

} // namespace qor
