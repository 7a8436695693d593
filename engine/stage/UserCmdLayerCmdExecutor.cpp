/*
 * Reads the parameters of two script commands and turns them into calls on the layer manager.
 * Creation gathers its parameters into locals first, so they may come in any order, and then makes
 * and fills one layer; removal acts on each parameter as it is read. Both loops end at parameter
 * number -1, and both commands finish the same way even when no layer was made or removed.
 */
#include "engine/stage/UserCmdLayerCmdExecutor.h"

#include "engine/stage/LayerManager.h"
#include "engine/stage/UserCmdLayer.h"

#include <array>
#include <optional>
#include <string>

namespace qor {

// The row with the null handler closes the table, so new commands go above it.
const UserCmdLayerCmdExecutor::Command UserCmdLayerCmdExecutor::commandTable[] = {
    {236, false, &UserCmdLayerCmdExecutor::createCommand},
    {237, false, &UserCmdLayerCmdExecutor::removeCommand},
    {0, false, nullptr},
};

UserCmdLayerCmdExecutor::UserCmdLayerCmdExecutor(LayerManager* layers) : layers_(layers) {}

void UserCmdLayerCmdExecutor::createCommand()
{
    std::optional<int> layerId;
    std::array<int, UserCmdLayer::StateCount> images{-1, -1, -1, -1, -1};
    int x = 0, y = 0, depth = 0;
    std::string offCommand, onCommand;
    int toolTipImage = -1, toolTipX = 0, toolTipY = 0, toolTipDepth = -1;
    int parentId = LayerManager::FrameLayerId;
    // A repeated number overwrites the earlier value, and an absent one keeps the default set
    // above.
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            layerId = reader_->readInt();
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            // Parameters 1 to 5 map to states 0 to 4, so parameter 4 sets the DownHovered picture
            // at index 3.
            images[static_cast<std::size_t>(id - 1)] = reader_->readInt();
            break;
        case 6:
            x = reader_->readInt();
            break;
        case 7:
            y = reader_->readInt();
            break;
        case 8:
            depth = reader_->readInt();
            break;
        case 9:
        // Both numbers fill the same string; if both are present, the one read last wins.
        case 11:
            reader_->readString(offCommand);
            break;
        case 10:
            reader_->readString(onCommand);
            break;
        case 12:
            toolTipImage = reader_->readInt();
            break;
        case 13:
            toolTipX = reader_->readInt();
            break;
        case 14:
            toolTipY = reader_->readInt();
            break;
        case 15:
            toolTipDepth = reader_->readInt();
            break;
        case 16:
            parentId = reader_->readInt();
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    // Without parameter 0 no layer is made; the cast below then yields null and the set-up is
    // skipped.
    std::shared_ptr<ManagedLayer> made =
        layerId ? layers_->createLayer(UserCmdLayer::TypeName, *layerId, parentId, false, true) : nullptr;
    if (auto* layer = dynamic_cast<UserCmdLayer*>(made.get())) {
        layer->setLocation(zolib2::clampCoordinate(x), zolib2::clampCoordinate(y));
        layer->setDepth(depth);
        for (int state = 0; state < UserCmdLayer::StateCount; ++state)
            layer->setStateImage(state, images[static_cast<std::size_t>(state)]);
        // Goes by the names given, not by the commands found. It comes before the commands so that
        // their setters already work out the state by the right rule.
        layer->setToggle(!onCommand.empty() && !offCommand.empty());
        layer->setOnCommand(onCommand);
        layer->setOffCommand(offCommand);
        layer->setToolTipImage(toolTipImage);
        layer->setToolTipPlace(toolTipX, toolTipY, toolTipDepth);
        layer->setVisible(true);
    }
    finishCommand(true);
}

void UserCmdLayerCmdExecutor::removeCommand()
{
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        // Parameter 0 may be repeated to remove several layers. A false value for parameter 1 has
        // already been consumed by readBool, so the last branch must leave that number out or it
        // would skip a second value.
        if (id == 0)
            layers_->removeLayer(reader_->readInt(), true);
        else if (id == 1 && reader_->readBool())
            layers_->removeByType(UserCmdLayer::TypeName, true);
        else if (id != 1)
            reader_->skipParamValue();
    }
    finishCommand(true);
}

} // namespace qor
