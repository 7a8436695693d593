/*
 * Handles two script commands that make and change colour layers. Each handler first collects its
 * parameters up to the end marker -1, in whatever order they come, and only then touches a layer.
 * Most parameter ids are an attribute number plus 2. Values reach the layer through setValue and
 * take effect with commitValues. Both commands finish at once, even when there was no layer to
 * work on.
 */
#include "engine/stage/ColorLayerCmdExecutor.h"

#include "baselib/ui/Component.h"
#include "engine/stage/ColorLayer.h"
#include "engine/stage/LayerManager.h"

#include <array>
#include <optional>

namespace qor {
namespace {

using namespace LayerAttribute;

// Attributes 0..19, each given or not, as the commands collect them.
struct GivenAttributes {
    // An empty entry means the command did not give the attribute, which differs from giving 0:
    // the layer then keeps its value.
    std::array<std::optional<int>, ColorLayer::AttributeCount> values;

    // The attribute is not checked, so callers must stay within 0..19. The ids let through below,
    // 3..14 and 17..21, give 1..12 and 15..19.
    void give(int attribute, int value) { values[static_cast<std::size_t>(attribute)] = value; }
    // Splits 0xRRGGBB: 0xFF9000 gives red 255, green 144 and blue 0.
    void giveColor(int rgb)
    {
        give(Red, rgb >> 16 & 0xFF);
        give(Green, rgb >> 8 & 0xFF);
        give(Blue, rgb & 0xFF);
    }
    // In attribute order.
    void apply(zolib2::AnimationTargetElement& target) const
    {
        for (int n = 0; n < ColorLayer::AttributeCount; ++n)
            if (const std::optional<int>& v = values[static_cast<std::size_t>(n)])
                target.setValue(n, *v);
    }
};

} // namespace

const ColorLayerCmdExecutor::Command ColorLayerCmdExecutor::commandTable[] = {
    {288, false, &ColorLayerCmdExecutor::createColorLayerCommand},
    {289, false, &ColorLayerCmdExecutor::setColorLayerCommand},
    {0, false, nullptr},
};

ColorLayerCmdExecutor::ColorLayerCmdExecutor(LayerManager* layers) : layers_(layers) {}

void ColorLayerCmdExecutor::createColorLayerCommand()
{
    std::optional<int> layerId, width, height;
    int parentId = LayerManager::GraphLayerId;
    LayerInitialAttributes initial;
    int red = 0, green = 0, blue = 0;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0) {
            layerId = reader_->readInt();
        } else if (id == 1) {
            parentId = reader_->readInt();
        } else if (id == 2) {
            // A packed colour and the single channels 19..21 write the same variables, so the
            // later parameter wins.
            const int rgb = reader_->readInt();
            red = rgb >> 16 & 0xFF;
            green = rgb >> 8 & 0xFF;
            blue = rgb & 0xFF;
        } else if (id >= 6 && id <= 9) {
            // This branch must stay ahead of the 3..14 range, which contains 6..9: these four are
            // read as booleans, not integers.
            initial.give(id - 2, reader_->readBool() ? 1 : 0);
        } else if (id >= 3 && id <= 14) {
            initial.give(id - 2, reader_->readInt());
        } else if (id == 17) {
            width = reader_->readInt();
        } else if (id == 18) {
            height = reader_->readInt();
        } else if (id == 19) {
            red = reader_->readInt();
        } else if (id == 20) {
            green = reader_->readInt();
        } else if (id == 21) {
            blue = reader_->readInt();
        } else {
            reader_->skipParamValue();
        }
    }
    if (layerId) {
        const zolib2::Component* parent = layers_->getLayerComponent(parentId);
        auto layer = std::make_shared<ColorLayer>();
        initial.applyAll(*layer, 0);
        // A size left out follows the parent's current size, or 100 where the parent id has no
        // component. It is copied once here and does not follow later changes of the parent.
        layer->setValue(Width, width.value_or(parent ? parent->getWidth() : 100));
        layer->setValue(Height, height.value_or(parent ? parent->getHeight() : 100));
        layer->setValue(Red, red);
        layer->setValue(Green, green);
        layer->setValue(Blue, blue);
        // Committed before the layer is added, so it joins the stage with its colour and size
        // already in place.
        layer->commitValues();
        // Makes room for the new layer under an id that may be in use.
        layers_->removeLayer(*layerId, true);
        if (layers_->addScriptLayer(*layerId, layer) && parent)
            layers_->attachToLayer(layer.get(), parentId);
    }
    finishCommand(true);
}

void ColorLayerCmdExecutor::setColorLayerCommand()
{
    std::optional<int> layerId;
    int parentId = LayerManager::GraphLayerId;
    GivenAttributes given;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            layerId = reader_->readInt();
        else if (id == 1)
            parentId = reader_->readInt();
        else if (id == 2)
            given.giveColor(reader_->readInt());
        else if ((id >= 3 && id <= 14) || (id >= 17 && id <= 21))
            given.give(id - 2, reader_->readInt());
        else
            reader_->skipParamValue();
    }
    // Holding the shared pointer keeps the layer alive while it is changed. The cast turns down a
    // missing layer and one of another kind alike.
    std::shared_ptr<ManagedLayer> found = layerId ? layers_->getLayer(*layerId) : nullptr;
    if (auto* layer = dynamic_cast<ColorLayer*>(found.get())) {
        given.apply(*layer);
        layer->commitValues();
        // parentId starts as GraphLayerId, so a command without parameter 1 attaches the layer
        // there.
        layers_->attachToLayer(layer, parentId);
    }
    finishCommand(true);
}

} // namespace qor
