/*
 * Carries out four script commands on the layer manager, with results going to the script's
 * variables. Each command reads its parameters, acts only if the ones it needs were given, and
 * finishes with true in either case, so a missing layer or kind does not hold up the script.
 * Setting and reading attributes share one parameter reader, and both work through the layer's
 * animation target.
 */
#include "engine/stage/LayerManagerCmdExecutor.h"

#include "baselib/anim/AnimationTargetElement.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/LayerManager.h"

#include <algorithm>
#include <vector>

namespace qor {
namespace {

// The parameters of 258 and 259: the layer id (0), one more value (1: the
// parent, or the flag variable), and attribute numbers (2) paired by
// position with values or variables (3).
struct PairedParameters {
    int layerId = 0, extra = 0;
    bool hasLayerId = false, hasExtra = false;
    std::vector<int> first, second;

    // Parameters may come in any order until the id -1; a repeated 0 or 1 replaces the earlier
    // value, while each 2 or 3 adds to its list.
    void read(CodeReader& reader)
    {
        for (int id = reader.readParamId(); id != -1; id = reader.readParamId()) {
            if (id == 0) {
                layerId = reader.readInt();
                hasLayerId = true;
            } else if (id == 1) {
                extra = reader.readInt();
                hasExtra = true;
            } else if (id == 2) {
                first.push_back(reader.readInt());
            } else if (id == 3) {
                second.push_back(reader.readInt());
            } else {
                // The value has to be passed over, or it would be taken for the next parameter id.
                reader.skipParamValue();
            }
        }
    }
    // The longer list loses its tail: attribute numbers 3, 4, 7 with values 10, 20 give two pairs,
    // 3 with 10 and 4 with 20.
    std::size_t pairs() const { return std::min(first.size(), second.size()); }
};

} // namespace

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
    // The flags are needed because 0 is a valid id for a layer and for a parent, so the value
    // cannot show that a parameter was absent.
    if (!kind.empty() && hasId && hasParent) {
        // An unknown kind leaves the layer holding the id untouched.
        if (std::shared_ptr<ManagedLayer> layer = layers_->createLayerOfType(kind)) {
            // Must come before adding, which refuses a taken id. A global layer stays, so for its
            // id the new layer is refused and dropped at the end of this block. An unknown parent
            // leaves the new layer registered but unattached.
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
    // Both forms keep the global layers: a range from -3 to 10 removes only script layers.
    readIdsAndRanges(
        *reader_, {0, 1, 2}, [this](int id) { layers_->removeLayer(id, true); },
        [this](int first, int last) { layers_->removeRange(first, last, true); });
    finishCommand(true);
}

void LayerManagerCmdExecutor::setAttributesCommand()
{
    PairedParameters p;
    p.read(*reader_);
    std::shared_ptr<ManagedLayer> layer = p.hasLayerId ? layers_->getLayer(p.layerId) : nullptr;
    if (layer) {
        // An unknown parent id takes the layer out of the tree, since attachToLayer detaches
        // first.
        if (p.hasExtra)
            layers_->attachToLayer(layer->getComponent(), p.extra);
        zolib2::AnimationTargetElement* target = layer->getAnimationTarget();
        // All values are set before a single commit; a command that only moves the layer commits
        // nothing.
        if (target && p.pairs() > 0) {
            for (std::size_t i = 0; i < p.pairs(); ++i)
                target->setValue(p.first[i], p.second[i]);
            target->commitValues();
        }
    }
    finishCommand(true);
}

void LayerManagerCmdExecutor::getAttributesCommand()
{
    PairedParameters p;
    p.read(*reader_);
    // Only the low eight bits select the flag variable, so 259 means variable 3.
    const int existsVariable = p.extra & 0xFF;
    // Cleared before the lookup, so the script reads false when the layer is missing.
    if (p.hasExtra)
        variables_->setBool(existsVariable, false);
    std::shared_ptr<ManagedLayer> layer = p.hasLayerId ? layers_->getLayer(p.layerId) : nullptr;
    if (layer) {
        zolib2::AnimationTargetElement* target = layer->getAnimationTarget();
        // A layer without an animation target yields 0 for each attribute; without a layer the
        // result variables keep their old values.
        for (std::size_t i = 0; i < p.pairs(); ++i)
            variables_->setInt(p.second[i], target ? target->getValue(p.first[i]) : 0);
        if (p.hasExtra)
            variables_->setBool(existsVariable, true);
    }
    finishCommand(true);
}

} // namespace qor
