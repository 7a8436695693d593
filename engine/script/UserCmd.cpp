/*
 * Runs a command through start, run and finish and keeps its sender and observers informed. While
 * running_ is set a second start is refused, and only finish clears it, so a command that never
 * calls finish cannot run again. Sender and command point at each other, and both destructors undo
 * that link.
 */
#include "engine/script/UserCmd.h"

#include <algorithm>

namespace qor {

UserCmdSender::~UserCmdSender()
{
    // Cleared directly because setSender would erase from commands_ while this loop walks it.
    for (UserCmd* command : commands_)
        command->sender_ = nullptr;
}

UserCmd::~UserCmd()
{
    setSender(nullptr);
}

bool UserCmd::execute(UserCmdSender* sender)
{
    if (!enabled_ || running_)
        return false;
    start(sender);
    return true;
}

bool UserCmd::executeForced(UserCmdSender* sender)
{
    if (running_)
        return false;
    start(sender);
    return true;
}

void UserCmd::start(UserCmdSender* sender)
{
    // The sender and running_ are set before run, since run may call finish, which needs both.
    setSender(sender);
    running_ = true;
    run();
    // A command that finished inside run has told its observers already.
    if (running_)
        notifyObservers();
}

void UserCmd::finish(int result)
{
    if (!running_)
        return;
    // Cleared before the calls, so the sender can start the command again from its callback.
    running_ = false;
    if (sender_)
        sender_->userCmdFinished(this, result);
    notifyObservers();
}

void UserCmd::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notifyObservers();
}

void UserCmd::addObserver(UserCmdStateObserver* observer)
{
    if (observer)
        observers_.push_back(observer);
}

void UserCmd::removeObserver(UserCmdStateObserver* observer)
{
    auto it = std::find(observers_.begin(), observers_.end(), observer);
    if (it == observers_.end() || !observer)
        return;
    // Erasing would shift the entries under the running loop and make it pass one over.
    if (notifying_ > 0)
        *it = nullptr;
    else
        observers_.erase(it);
}

void UserCmd::setSender(UserCmdSender* sender)
{
    if (sender_ == sender)
        return;
    if (sender_) {
        auto& list = sender_->commands_;
        list.erase(std::find(list.begin(), list.end(), this));
    }
    sender_ = sender;
    if (sender_)
        sender_->commands_.push_back(this);
}

void UserCmd::notifyObservers()
{
    // Observers added meanwhile are not told of this change; they saw the
    // new state when they were added.
    ++notifying_;
    std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (UserCmdStateObserver* observer = observers_[i])
            observer->userCmdStateChanged(this);
    // Nested notifications sweep only at the outermost level, as the outer loop still relies on
    // its count.
    if (--notifying_ == 0)
        observers_.erase(std::remove(observers_.begin(), observers_.end(), nullptr), observers_.end());
}

} // namespace qor
