// The parameter-stack commands; their frames are saved with the game.
#pragma once

#include "engine/script/CmdParamCmdExecutor.h"
#include "engine/script/ContextManager.h"
#include "engine/script/Decoder.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"

#include <memory>

namespace qor {

// Builds one executor over the chain's reader and variables, then lends it by raw pointer to the
// decoder and to the game context. The layers that make those four components must therefore lie
// below this one.
template <class Below> class EnvCmdParamCmd : public Below {
public:
    bool initLayer()
    {
        cmdParamCmdExecutor =
            std::make_shared<CmdParamCmdExecutor>(this->xekReader.get(), this->variableManager.get());
        this->decoder->registerExecutor(cmdParamCmdExecutor.get());
        this->contextManager->getGameContext().add(cmdParamCmdExecutor.get());
        return true;
    }

    std::shared_ptr<CmdParamCmdExecutor> cmdParamCmdExecutor;
};

} // namespace qor
