/*
 * Decodes the layer input commands and hands them to the LayerInputManager it owns. Registering
 * and unregistering finish at once, at the end of execute. The wait and the end of a subroutine
 * pass reader and decoder to the manager, which decides when the script goes on.
 */
#include "engine/stage/LayerInputCmdExecutor.h"

#include "engine/script/CodeReader.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/Decoder.h"

namespace qor {

LayerInputCmdExecutor::LayerInputCmdExecutor(LayerManager* layers, zolib2::InputableComponent* stageArea,
                                             VariableManager* variables)
    : manager_(layers, stageArea, variables)
{
}

int LayerInputCmdExecutor::getCode(int index)
{
    // Index 0 gives 192 and index 4 gives 196; 5 or a negative index gives 0.
    return index >= 0 && index <= LastCode - FirstCode ? FirstCode + index : 0;
}

void LayerInputCmdExecutor::execute(int code, CodeReader* reader, Decoder* decoder)
{
    switch (code) {
    case 192:
        registerLayerCommand(*reader);
        break;
    case 193:
        unregisterCommand(*reader);
        break;
    case 194: {
        int variable = 0;
        bool given = false;
        CommandParameters().integer(0, &variable, &given).read(*reader);
        // The flag keeps variable 0 apart from no variable at all. The return below skips
        // finishCommand, since the manager finishes this command itself, usually much later.
        manager_.waitForInput(given ? std::optional<int>(variable) : std::nullopt, reader, decoder);
        return;
    }
    case 195: {
        bool stop = false;
        CommandParameters().boolean(0, &stop).read(*reader);
        manager_.endHandler(stop, reader, decoder);
        return;
    }
    case 196:
        registerKeyCommand(*reader);
        break;
    default:
        reader->skipParams();
        break;
    }
    decoder->finishCommand(true);
}

void LayerInputCmdExecutor::registerLayerCommand(CodeReader& reader)
{
    LayerInputManager::LayerRegistration r;
    bool given = false;
    CommandParameters()
        .integer(0, &r.layerId, &given)
        .integer(1, &r.enterTarget)
        .integer(2, &r.exitTarget)
        .integer(3, &r.pressTarget)
        .integer(4, &r.releaseTarget)
        .read(reader);
    // A registration without a layer id has no key to be found by, so it is read and dropped.
    if (given)
        manager_.registerLayer(r);
}

void LayerInputCmdExecutor::registerKeyCommand(CodeReader& reader)
{
    LayerInputManager::KeyRegistration r;
    bool given = false;
    CommandParameters()
        .integer(0, &r.code, &given)
        .integer(1, &r.pressTarget)
        .integer(2, &r.releaseTarget)
        .read(reader);
    if (given)
        manager_.registerKey(r);
}

void LayerInputCmdExecutor::unregisterCommand(CodeReader& reader)
{
    // Parameters are read by hand because an id may repeat, and each one acts as it is read: id 0
    // with 5, id 0 with 6, then id 2 with 13 removes layers 5 and 6 and key 13. Each branch must
    // consume its value, or the next readParamId would start in the middle of it.
    for (int id = reader.readParamId(); id != -1; id = reader.readParamId()) {
        if (id == 0)
            manager_.unregisterLayer(reader.readInt());
        else if (id == 1 && reader.readBool())
            manager_.unregisterAll();
        else if (id == 2)
            manager_.unregisterKey(reader.readInt());
        else if (id != 1)
            reader.skipParamValue();
    }
}

} // namespace qor
