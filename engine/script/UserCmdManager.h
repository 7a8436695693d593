// Owns the user commands in registration order and finds them by name for
// key bindings, buttons and menus.
#pragma once

#include <memory>
#include <vector>

namespace qor {

class UserCmd;
class UserCmdSender;

class UserCmdManager {
public:
    UserCmdManager() = default;
    virtual ~UserCmdManager();
    UserCmdManager(const UserCmdManager&) = delete;
    UserCmdManager& operator=(const UserCmdManager&) = delete;

    // Appended unless null or already registered.
    void add(std::shared_ptr<UserCmd> command);
    // The first command whose name equals name exactly; empty when none.
    std::shared_ptr<UserCmd> find(const char* name) const;
    // find, then execute; false when there is no such command or it refuses.
    bool send(const char* name, UserCmdSender* sender);

    const std::vector<std::shared_ptr<UserCmd>>& getCommands() const { return commands_; }

private:
    std::vector<std::shared_ptr<UserCmd>> commands_;
};

} // namespace qor
