/*
 * Keeps a flat list of shared commands and resolves a request by a linear, case-sensitive search
 * on the name.
 */
#include "engine/script/UserCmdManager.h"

#include "engine/script/UserCmd.h"

#include <algorithm>
#include <cstring>

namespace qor {

UserCmdManager::~UserCmdManager() = default;

void UserCmdManager::add(std::shared_ptr<UserCmd> command)
{
    // Duplicates are recognised by pointer, not by name: a different command with a name already
    // taken is appended, but find keeps returning the earlier one.
    if (command && std::find(commands_.begin(), commands_.end(), command) == commands_.end())
        commands_.push_back(std::move(command));
}

std::shared_ptr<UserCmd> UserCmdManager::find(const char* name) const
{
    if (!name)
        return {};
    for (const auto& command : commands_)
        if (std::strcmp(command->name(), name) == 0)
            return command;
    return {};
}

bool UserCmdManager::send(const char* name, UserCmdSender* sender)
{
    // This local shared_ptr keeps the command alive until execute returns, even if the list
    // changes meanwhile.
    std::shared_ptr<UserCmd> command = find(name);
    return command && command->execute(sender);
}

} // namespace qor
