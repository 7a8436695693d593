// Commands 256-259 on layers of any kind: make a layer of a named kind,
// remove layers by id or id range, set numbered attributes, and read them
// into variables.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class LayerManager;
class VariableManager;

class LayerManagerCmdExecutor : public CodeCmdExecutorImpl<LayerManagerCmdExecutor> {
public:
    static const Command commandTable[];

    LayerManagerCmdExecutor(LayerManager* layers, VariableManager* variables);

private:
    void createLayerCommand();
    void removeLayersCommand();
    void setAttributesCommand();
    void getAttributesCommand();

    LayerManager* layers_;
    VariableManager* variables_;
};

} // namespace qor
