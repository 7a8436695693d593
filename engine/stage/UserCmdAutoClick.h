// The player's auto-click switches "AutoClickOn", "AutoClickOff" and
// "AutoClickToggle". On and Off follow the manager's change events, so that
// exactly one of them is enabled at a time.
#pragma once

#include "baselib/loop/ChangeListener.h"
#include "engine/script/UserCmd.h"

namespace qor {

class AutoClickManager;

// The manager is not owned; On and Off register with it and never call it
// from their destructors.

// Enabled while auto-click is off.
class UserCmdAutoClickOn : public UserCmd, public zolib2::ChangeListener {
public:
    explicit UserCmdAutoClickOn(AutoClickManager* manager);

    const char* displayName() const override;
    const char* name() const override { return "AutoClickOn"; }

    void stateChanged(const zolib2::ChangeEvent& event) override;

protected:
    void run() override;

private:
    AutoClickManager* manager_;
};

// Enabled while auto-click is on.
class UserCmdAutoClickOff : public UserCmd, public zolib2::ChangeListener {
public:
    explicit UserCmdAutoClickOff(AutoClickManager* manager);

    const char* displayName() const override;
    const char* name() const override { return "AutoClickOff"; }

    void stateChanged(const zolib2::ChangeEvent& event) override;

protected:
    void run() override;

private:
    AutoClickManager* manager_;
};

// Always enabled.
class UserCmdAutoClickToggle : public UserCmd {
public:
    explicit UserCmdAutoClickToggle(AutoClickManager* manager) : manager_(manager) {}

    const char* displayName() const override;
    const char* name() const override { return "AutoClickToggle"; }

protected:
    void run() override;

private:
    AutoClickManager* manager_;
};

} // namespace qor
