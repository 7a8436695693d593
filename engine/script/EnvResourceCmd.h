// The commands on the seen state of resources.
#pragma once

#include "engine/script/Decoder.h"
#include "engine/script/ResourceCmdExecutor.h"
#include "engine/script/ResourceReadCheckList.h"
#include "engine/script/VariableManager.h"

#include <memory>

namespace qor {

// Builds the executor over the record that EnvCore made, the same object that the reader was given
// and that the system context holds, so commands and reader work on one shared record.
template <class Below> class EnvResourceCmd : public Below {
public:
    bool initLayer()
    {
        resourceCmdExecutor = std::make_shared<ResourceCmdExecutor>(this->variableManager.get(),
                                                                    this->resourceReadCheckList.get());
        this->decoder->registerExecutor(resourceCmdExecutor.get());
        return true;
    }

    std::shared_ptr<ResourceCmdExecutor> resourceCmdExecutor;
};

} // namespace qor
