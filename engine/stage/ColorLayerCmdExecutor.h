// Commands 288-289: make a colour layer (by default the size of its
// parent) and change the given attributes of one.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class LayerManager;

class ColorLayerCmdExecutor : public CodeCmdExecutorImpl<ColorLayerCmdExecutor> {
public:
    static const Command commandTable[];

    explicit ColorLayerCmdExecutor(LayerManager* layers);

private:
    void createColorLayerCommand();
    void setColorLayerCommand();

    LayerManager* layers_;
};

} // namespace qor
