/*
 * Switches auto-click through the shared manager and finishes at once. On and Off do not set their
 * own availability when run; it follows from the manager's change event, so a switch made
 * elsewhere updates them too. Toggle needs no listener, as it asks for the state when it runs.
 */
#include "engine/stage/UserCmdAutoClick.h"

#include "engine/stage/AutoClickManager.h"

namespace qor {

UserCmdAutoClickOn::UserCmdAutoClickOn(AutoClickManager* manager) : manager_(manager)
{
    manager_->addChangeListener(this);
    // Events report later changes, so the starting state is read here.
    setEnabled(!manager_->isEnabled());
}

const char* UserCmdAutoClickOn::displayName() const
{
    // Written as Shift-JIS bytes, so the name does not depend on the source file's encoding.
    return "\x8e\xa9\x93\xae\x83\x4e\x83\x8a\x83\x62\x83\x4e\x4f\x4e"; // "自動クリックON"
}

void UserCmdAutoClickOn::stateChanged(const zolib2::ChangeEvent& event)
{
    if (event.what == AutoClickManager::EnabledChanged)
        setEnabled(event.value == 0);
}

void UserCmdAutoClickOn::run()
{
    manager_->setEnabled(true);
    finish(Done);
}

UserCmdAutoClickOff::UserCmdAutoClickOff(AutoClickManager* manager) : manager_(manager)
{
    manager_->addChangeListener(this);
    setEnabled(manager_->isEnabled());
}

const char* UserCmdAutoClickOff::displayName() const
{
    return "\x8e\xa9\x93\xae\x83\x4e\x83\x8a\x83\x62\x83\x4e\x4f\x46\x46"; // "自動クリックOFF"
}

void UserCmdAutoClickOff::stateChanged(const zolib2::ChangeEvent& event)
{
    if (event.what == AutoClickManager::EnabledChanged)
        setEnabled(event.value != 0);
}

void UserCmdAutoClickOff::run()
{
    manager_->setEnabled(false);
    finish(Done);
}

const char* UserCmdAutoClickToggle::displayName() const
{
    return "\x8e\xa9\x93\xae\x83\x4e\x83\x8a\x83\x62\x83\x4e\x90\xd8\x82\xe8\x91\xd6\x82\xa6"; // "自動クリック切り替え"
}

void UserCmdAutoClickToggle::run()
{
    manager_->setEnabled(!manager_->isEnabled());
    finish(Done);
}

} // namespace qor
