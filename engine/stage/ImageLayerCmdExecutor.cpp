/*
 * Carries out script commands 272 and 273, which create and change picture layers. Both read their
 * whole parameter list first, then apply the attributes to a layer, commit them together and
 * attach it to a parent. Creating replaces the layer that holds the id, while changing needs an
 * existing picture layer. Either command finishes even when it had nothing to do.
 */
#include "engine/stage/ImageLayerCmdExecutor.h"

#include "engine/stage/ImageLayer.h"
#include "engine/stage/LayerManager.h"

namespace qor {

const ImageLayerCmdExecutor::Command ImageLayerCmdExecutor::commandTable[] = {
    {272, false, &ImageLayerCmdExecutor::createImageLayerCommand},
    {273, false, &ImageLayerCmdExecutor::setImageLayerCommand},
    {0, false, nullptr},
};

ImageLayerCmdExecutor::ImageLayerCmdExecutor(const XekReader* scenario, LayerManager* layers)
    : scenario_(scenario), layers_(layers)
{
}

void ImageLayerCmdExecutor::readParameters(std::optional<int>& layerId, std::optional<int>& parentId,
                                           LayerInitialAttributes& attributes)
{
    // Ids 2 to 16 stand for attributes 0 to 14, so id 6 gives attribute 4. The boolean ids 6 to 9
    // are tested first because the wider range includes them. The value of an unknown id is
    // skipped so that the next read starts at an id.
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            layerId = reader_->readInt();
        else if (id == 1)
            parentId = reader_->readInt();
        else if (id >= 6 && id <= 9)
            attributes.give(id - 2, reader_->readBool() ? 1 : 0);
        else if (id >= 2 && id <= 16)
            attributes.give(id - 2, reader_->readInt());
        else
            reader_->skipParamValue();
    }
}

void ImageLayerCmdExecutor::createImageLayerCommand()
{
    std::optional<int> layerId, parentId;
    LayerInitialAttributes attributes;
    readParameters(layerId, parentId, attributes);
    if (layerId) {
        // Committed before the old layer goes, so that a picture both show
        // stays loaded.
        auto layer = std::make_shared<ImageLayer>(scenario_);
        attributes.applyAll(*layer, 0);
        layer->commitValues();
        layers_->removeLayer(*layerId, true);
        if (layers_->addScriptLayer(*layerId, layer))
            layers_->attachToLayer(layer.get(), parentId.value_or(LayerManager::GraphLayerId));
    }
    finishCommand(true);
}

void ImageLayerCmdExecutor::setImageLayerCommand()
{
    std::optional<int> layerId, parentId;
    LayerInitialAttributes attributes;
    readParameters(layerId, parentId, attributes);
    std::shared_ptr<ManagedLayer> found = layerId ? layers_->getLayer(*layerId) : nullptr;
    // The cast gives null when there is no layer or one of another kind; nothing is changed then.
    if (auto* layer = dynamic_cast<ImageLayer*>(found.get())) {
        attributes.applyGiven(*layer);
        layer->commitValues();
        if (parentId)
            layers_->attachToLayer(layer, *parentId);
    }
    finishCommand(true);
}

} // namespace qor
