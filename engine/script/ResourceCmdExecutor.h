// Commands 232-234: count, branch on and mark the seen state of resources.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class ResourceReadCheckList;
class VariableManager;

class ResourceCmdExecutor : public CodeCmdExecutorImpl<ResourceCmdExecutor> {
public:
    static const Command commandTable[];

    ResourceCmdExecutor(VariableManager* variables, ResourceReadCheckList* readCheckList);

private:
    void countSeenCommand();
    void branchOnSeenCommand();
    void markSeenCommand();

    VariableManager* variables_;
    ResourceReadCheckList* readCheckList_;
};

} // namespace qor
