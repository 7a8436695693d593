// Whoever runs a user command and wants to hear when it ends (a button, a
// menu). A sender that goes away while its command runs is forgotten by
// the command, which then tells nobody.
#pragma once

#include <vector>

namespace qor {

class UserCmd;

class UserCmdSender {
public:
    UserCmdSender() = default;
    // A copy sends nothing yet: the commands stay with the original.
    UserCmdSender(const UserCmdSender&) {}
    UserCmdSender& operator=(const UserCmdSender&) { return *this; }
    virtual ~UserCmdSender();

    virtual void userCmdFinished(UserCmd* command, int result) = 0;

private:
    friend class UserCmd;
    // The commands whose sender this is.
    std::vector<UserCmd*> commands_;
};

} // namespace qor
