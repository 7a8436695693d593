// Commands 104 and 105: the script defines a preset position of a picture
// and reads one back into variables.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class PresetPosContainer;
class VariableManager;

class PresetPosCmdExecutor : public CodeCmdExecutorImpl<PresetPosCmdExecutor> {
public:
    static const Command commandTable[];

    PresetPosCmdExecutor(VariableManager* variables, PresetPosContainer* presets);

private:
    void defineCommand();
    void readCommand();

    VariableManager* variables_;
    PresetPosContainer* presets_;
};

} // namespace qor
