// The text input command, whose window opens over the stage.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/InputStringCmdExecutor.h"
#include "engine/stage/ScreenArea.h"

#include <memory>

namespace qor {

// Connects the text input command to the decoder, handing it the variables and the stage plane.
// Both come from Below as raw pointers, so the stage must be set up before this initLayer runs.
template <class Below> class EnvInputStringCmd : public Below {
public:
    bool initLayer()
    {
        inputStringCmdExecutor =
            std::make_shared<InputStringCmdExecutor>(this->variableManager.get(), this->screenArea.get());
        // Ownership stays with the member; the decoder gets just the pointer.
        this->decoder->registerExecutor(inputStringCmdExecutor.get());
        return true;
    }

    std::shared_ptr<InputStringCmdExecutor> inputStringCmdExecutor;
};

} // namespace qor
