#include "engine/stage/LayerManagerCmdExecutor.h"

#include "baselib/anim/AnimationTargetElement.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/LayerManager.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qor {

const LayerManagerCmdExecutor::Command LayerManagerCmdExecutor::commandTable[] = {
    {256, false, &LayerManagerCmdExecutor::createLayerCommand},
    {257, false, &LayerManagerCmdExecutor::removeLayersCommand},
    {258, false, &LayerManagerCmdExecutor::setAttributesCommand},
    {259, false, &LayerManagerCmdExecutor::getAttributesCommand},
    {0, false, nullptr},
};

LayerManagerCmdExecutor::LayerManagerCmdExecutor(LayerManager* layers, VariableManager* variables)
    : layers_(layers), variables_(variables)
{
}

void LayerManagerCmdExecutor::createLayerCommand()
{
    std::string kind;
    int id = 0, parentId = 0;
    bool hasId = false, hasParent = false;
    CommandParameters()
        .string(0, &kind)
        .integer(1, &id, &hasId)
        .integer(2, &parentId, &hasParent)
        .read(*reader_);
    if (!kind.empty() && hasId && hasParent) {
        // An unknown kind leaves the layer holding the id untouched.
        if (std::shared_ptr<ManagedLayer> layer = layers_->createLayerOfType(kind)) {
            layers_->removeLayer(id, true);
            // The layer keeps its constructor state: attributes come later.
            if (layers_->addScriptLayer(id, layer))
                layers_->attachToLayer(layer->getComponent(), parentId);
        }
    }
    finishCommand(true);
}

void LayerManagerCmdExecutor::removeLayersCommand()
{
    int rangeStart = 0;
    bool hasRangeStart = false;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            layers_->removeLayer(reader_->readInt(), true);
            break;
        case 1:
            rangeStart = reader_->readInt();
            hasRangeStart = true;
            break;
        case 2: {
            const int last = reader_->readInt();
            if (hasRangeStart)
                layers_->removeRange(rangeStart, last, true);
            hasRangeStart = false;
            break;
        }
        default:
            reader_->skipParamValue();
            break;
        }
    }
    finishCommand(true);
}

void LayerManagerCmdExecutor::setAttributesCommand()
{
    std::optional<int> layerId, parentId;
    std::vector<int> numbers, values;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            layerId = reader_->readInt();
            break;
        case 1:
            parentId = reader_->readInt();
            break;
        case 2:
            numbers.push_back(reader_->readInt());
            break;
        case 3:
            values.push_back(reader_->readInt());
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    std::shared_ptr<ManagedLayer> layer = layerId ? layers_->getLayer(*layerId) : nullptr;
    if (layer) {
        if (parentId)
            layers_->attachToLayer(layer->getComponent(), *parentId);
        zolib2::AnimationTargetElement* target = layer->getAnimationTarget();
        const std::size_t pairs = std::min(numbers.size(), values.size());
        if (target && pairs > 0) {
            for (std::size_t i = 0; i < pairs; ++i)
                target->setValue(numbers[i], values[i]);
            target->commitValues();
        }
    }
    finishCommand(true);
}

void LayerManagerCmdExecutor::getAttributesCommand()
{
    std::optional<int> layerId, existsVariable;
    std::vector<int> numbers, variables;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            layerId = reader_->readInt();
            break;
        case 1:
            existsVariable = reader_->readInt() & 0xFF;
            break;
        case 2:
            numbers.push_back(reader_->readInt());
            break;
        case 3:
            variables.push_back(reader_->readInt());
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    if (existsVariable)
        variables_->setBool(*existsVariable, false);
    std::shared_ptr<ManagedLayer> layer = layerId ? layers_->getLayer(*layerId) : nullptr;
    if (layer) {
        zolib2::AnimationTargetElement* target = layer->getAnimationTarget();
        const std::size_t pairs = std::min(numbers.size(), variables.size());
        for (std::size_t i = 0; i < pairs; ++i)
            variables_->setInt(variables[i], target ? target->getValue(numbers[i]) : 0);
        if (existsVariable)
            variables_->setBool(*existsVariable, true);
    }
    finishCommand(true);
}

} // namespace qor
