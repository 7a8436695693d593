// The script's plain colour layers and their commands.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/stage/ColorLayer.h"
#include "engine/stage/ColorLayerCmdExecutor.h"
#include "engine/stage/LayerManager.h"

#include <memory>

namespace qor {

// Adds the colour layer type to the layer manager, then registers the executor that works on that
// same manager. The layer manager and decoder must come from layers below and exist before
// initLayer runs.
template <class Below> class EnvColorLayer : public Below {
public:
    bool initLayer()
    {
        this->layerManager->addLayerType(std::make_shared<ColorLayerType>());
        colorLayerCmdExecutor = std::make_shared<ColorLayerCmdExecutor>(this->layerManager.get());
        this->decoder->registerExecutor(colorLayerCmdExecutor.get());
        return true;
    }

    std::shared_ptr<ColorLayerCmdExecutor> colorLayerCmdExecutor;
};

} // namespace qor
