// The script's picture layers and their commands.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/script/XekReader.h"
#include "engine/stage/ImageLayer.h"
#include "engine/stage/ImageLayerCmdExecutor.h"
#include "engine/stage/LayerManager.h"

#include <memory>

namespace qor {

// Adds pictures to the environment assembled from stacked templates. It gives the layer manager a
// picture layer type and the decoder the picture commands. It doesn't call Below's initLayer, so
// reader, layer manager and decoder must exist before this one runs.
template <class Below> class EnvImageLayer : public Below {
public:
    bool initLayer()
    {
        this->layerManager->addLayerType(std::make_shared<ImageLayerType>(this->xekReader.get()));
        imageLayerCmdExecutor =
            std::make_shared<ImageLayerCmdExecutor>(this->xekReader.get(), this->layerManager.get());
        // Only a raw pointer is handed over; the member below owns the executor.
        this->decoder->registerExecutor(imageLayerCmdExecutor.get());
        return true;
    }

    std::shared_ptr<ImageLayerCmdExecutor> imageLayerCmdExecutor;
};

} // namespace qor
