// Commands 236-237: make a command-button layer with its pictures, commands
// and tool tip, and remove such layers.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class LayerManager;

class UserCmdLayerCmdExecutor : public CodeCmdExecutorImpl<UserCmdLayerCmdExecutor> {
public:
    static const Command commandTable[];

    explicit UserCmdLayerCmdExecutor(LayerManager* layers);

private:
    void createCommand();
    void removeCommand();

    LayerManager* layers_;
};

} // namespace qor
