// Clicks and keys on the layers that the script waits for, saved with the
// game.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/LayerInputCmdExecutor.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/ScreenArea.h"

#include <memory>

namespace qor {

template <class Below> class EnvLayerInput : public Below {
public:
    bool initLayer()
    {
        layerInputCmdExecutor = std::make_shared<LayerInputCmdExecutor>(
            this->layerManager.get(), this->screenArea.get(), this->variableManager.get());
        this->decoder->registerExecutor(layerInputCmdExecutor.get());
        this->contextManager->getGameContext().add(layerInputCmdExecutor.get());
        return true;
    }

    std::shared_ptr<LayerInputCmdExecutor> layerInputCmdExecutor;
};

} // namespace qor
