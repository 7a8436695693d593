// Command 248: checks that pictures can be loaded (and marks them seen),
// storing how many loaded and failed and branching on the result.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class VariableManager;
class XekReader;

class ImageResourceCmdExecutor : public CodeCmdExecutorImpl<ImageResourceCmdExecutor> {
public:
    static const Command commandTable[];

    ImageResourceCmdExecutor(XekReader* scenario, VariableManager* variables);

private:
    void checkImagesCommand();

    XekReader* scenario_;
    VariableManager* variables_;
};

} // namespace qor
