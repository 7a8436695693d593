// The wait command.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/WaitCmdExecutor.h"

#include <memory>

namespace qor {

// Passes the shared pointer itself, not a raw one, so EnvExecSpeed must lie below this layer and
// have made the speed already.
template <class Below> class EnvWait : public Below {
public:
    bool initLayer()
    {
        waitCmdExecutor = std::make_shared<WaitCmdExecutor>(this->execSpeed);
        this->decoder->registerExecutor(waitCmdExecutor.get());
        return true;
    }

    std::shared_ptr<WaitCmdExecutor> waitCmdExecutor;
};

} // namespace qor
