/*
 * Implements three script commands that share one pattern: a loop reads parameter ids up to -1,
 * asks or updates the check list for each resource number, and passes over the values of other
 * ids. Counting and branching use their variable or targets only after the loop, so the result
 * covers the whole list wherever these parameters stand in it.
 */
#include "engine/script/ResourceCmdExecutor.h"

#include "engine/script/ResourceReadCheckList.h"
#include "engine/script/VariableManager.h"

namespace qor {

const ResourceCmdExecutor::Command ResourceCmdExecutor::commandTable[] = {
    {232, false, &ResourceCmdExecutor::countSeenCommand},
    {233, false, &ResourceCmdExecutor::branchOnSeenCommand},
    {234, false, &ResourceCmdExecutor::markSeenCommand},
    {0, false, nullptr},
};

ResourceCmdExecutor::ResourceCmdExecutor(VariableManager* variables, ResourceReadCheckList* readCheckList)
    : variables_(variables), readCheckList_(readCheckList)
{
}

void ResourceCmdExecutor::countSeenCommand()
{
    int variable = 0;
    bool hasVariable = false;
    int seen = 0;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0) {
            variable = reader_->readInt();
            hasVariable = true;
        } else if (id >= 1 && id <= 3) {
            // The three ids are handled alike, and a resource listed twice is counted twice.
            if (readCheckList_->isRead(reader_->readInt()))
                ++seen;
        } else {
            reader_->skipParamValue();
        }
    }
    if (hasVariable)
        variables_->setInt(variable, seen);
    finishCommand(true);
}

void ResourceCmdExecutor::branchOnSeenCommand()
{
    int seenTarget = 0, unseenTarget = 0;
    bool hasSeenTarget = false, hasUnseenTarget = false;
    // Starts true, so a list without resources takes the seen branch.
    bool allSeen = true;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            seenTarget = reader_->readInt();
            hasSeenTarget = true;
            break;
        case 1:
            unseenTarget = reader_->readInt();
            hasUnseenTarget = true;
            break;
        case 2:
        case 3:
        case 4:
            // The loop goes on after the first unseen resource, because the remaining values must
            // be read and a target may still follow.
            if (!readCheckList_->isRead(reader_->readInt()))
                allSeen = false;
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    if (allSeen && hasSeenTarget)
        reader_->jump(static_cast<std::uint32_t>(seenTarget));
    else if (!allSeen && hasUnseenTarget)
        reader_->jump(static_cast<std::uint32_t>(unseenTarget));
    finishCommand(true);
}

void ResourceCmdExecutor::markSeenCommand()
{
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        // The resource ids start at 0 here, as this command has no variable or target parameter.
        if (id >= 0 && id <= 2)
            readCheckList_->markRead(reader_->readInt());
        else
            reader_->skipParamValue();
    }
    finishCommand(true);
}

} // namespace qor
