// The preset positions of the pictures, saved with the game, and their
// commands.
#pragma once

#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"
#include "engine/stage/PresetPosCmdExecutor.h"
#include "engine/stage/PresetPosContainer.h"

#include <memory>

namespace qor {

// Creates the container of picture positions, puts it in the saved game context and registers the
// commands that work on it. The stage's graphic commands take the same container from
// this->presetPosContainer, so this part has to be initialised before the stage.
template <class Below> class EnvPresetPos : public Below {
public:
    bool initLayer()
    {
        presetPosContainer = std::make_shared<PresetPosContainer>(this->xekReader.get());
        this->contextManager->getGameContext().add(presetPosContainer.get());
        // The executor shares the container by raw pointer; what is saved is the container, not
        // the executor.
        presetPosCmdExecutor =
            std::make_shared<PresetPosCmdExecutor>(this->variableManager.get(), presetPosContainer.get());
        this->decoder->registerExecutor(presetPosCmdExecutor.get());
        return true;
    }

    std::shared_ptr<PresetPosContainer> presetPosContainer;
    std::shared_ptr<PresetPosCmdExecutor> presetPosCmdExecutor;
};

} // namespace qor
