// The command that checks that pictures can be loaded.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/script/ImageResourceCmdExecutor.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"

#include <memory>

namespace qor {

// Gives the executor the chain's reader and variables and registers it with the decoder by raw
// pointer. Unlike the parameter-stack layer it adds nothing to a save context.
template <class Below> class EnvImageResourceCmd : public Below {
public:
    bool initLayer()
    {
        imageResourceCmdExecutor =
            std::make_shared<ImageResourceCmdExecutor>(this->xekReader.get(), this->variableManager.get());
        this->decoder->registerExecutor(imageResourceCmdExecutor.get());
        return true;
    }

    std::shared_ptr<ImageResourceCmdExecutor> imageResourceCmdExecutor;
};

} // namespace qor
