// Watches a user command's enabled and running state (buttons grey
// themselves out with it).
#pragma once

namespace qor {

class UserCmd;

class UserCmdStateObserver {
public:
    virtual ~UserCmdStateObserver() = default;
    virtual void userCmdStateChanged(UserCmd* command) = 0;
};

} // namespace qor
