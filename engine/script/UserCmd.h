// Something the player can ask for outside the story (save, skip, exit...):
// found by name, enabled or not, run asynchronously, and reporting its end
// to its sender and to every observer of its state.
#pragma once

#include "engine/script/UserCmdSender.h"
#include "engine/script/UserCmdStateObserver.h"

#include <vector>

namespace qor {

class UserCmd {
public:
    // The result the engine's commands report when their work is done.
    static constexpr int Done = 1;

    UserCmd() = default;
    virtual ~UserCmd();
    UserCmd(const UserCmd&) = delete;
    UserCmd& operator=(const UserCmd&) = delete;

    // Code page 932, for menus.
    virtual const char* displayName() const = 0;
    // The ASCII name commands are looked up by.
    virtual const char* name() const = 0;

    bool isEnabled() const { return enabled_; }
    bool isRunning() const { return running_; }

    // False when disabled or already running; otherwise runs the command
    // with sender (may be null) to be told of its end.
    bool execute(UserCmdSender* sender);
    // The same while disabled (the script's own save and load screens): the
    // enabled flag is left alone, so its observers hear only of the run.
    // False only when already running.
    bool executeForced(UserCmdSender* sender);
    void setEnabled(bool enabled);

    // Null is ignored; an observer added twice is told twice.
    void addObserver(UserCmdStateObserver* observer);
    // Erases the first equal entry; safe from inside a notification.
    void removeObserver(UserCmdStateObserver* observer);

    UserCmdSender* getSender() const { return sender_; }

protected:
    // Starts the work; the command calls finish when it is done, inside
    // run or later.
    virtual void run() = 0;
    // Only while running: the sender, then every observer, is told.
    void finish(int result);

private:
    friend class UserCmdSender;

    void start(UserCmdSender* sender);
    void setSender(UserCmdSender* sender);
    void notifyObservers();

    bool enabled_ = true;
    bool running_ = false;
    // Kept after the run ends; cleared when the sender goes away.
    UserCmdSender* sender_ = nullptr;
    std::vector<UserCmdStateObserver*> observers_;
    // Removals during a notification leave a null to be swept afterwards.
    int notifying_ = 0;
};

} // namespace qor
