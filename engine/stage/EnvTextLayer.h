// The script's text layers and their commands.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/script/XekReader.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/TextLayer.h"
#include "engine/stage/TextLayerCmdExecutor.h"

#include <memory>

namespace qor {

// Makes text layers available to the script: their type goes to the layer manager, their commands
// to the decoder. The commands reach the layers through the manager alone, so it must be created
// by a part below before this initLayer runs.
template <class Below> class EnvTextLayer : public Below {
public:
    bool initLayer()
    {
        this->layerManager->addLayerType(std::make_shared<TextLayerType>(this->xekReader.get()));
        textLayerCmdExecutor = std::make_shared<TextLayerCmdExecutor>(this->layerManager.get());
        // The member keeps the executor alive; the decoder is given a raw pointer.
        this->decoder->registerExecutor(textLayerCmdExecutor.get());
        return true;
    }

    std::shared_ptr<TextLayerCmdExecutor> textLayerCmdExecutor;
};

} // namespace qor
