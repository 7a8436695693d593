// "DefaultSave" and "DefaultLoad": run the slot screen or the quick save
// (load), as the player's default save method says, and end at once; the
// screen they open runs on its own.
#pragma once

#include "engine/script/UserCmd.h"

namespace qor {

class UserCmdManager;

class UserCmdDefaultSave : public UserCmd {
public:
    // Method 0 sends "Save", 1 "QuickSave", others nothing; the value is
    // read at every run (the setting changes it).
    UserCmdDefaultSave(const int* method, UserCmdManager* manager) : method_(method), manager_(manager) {}

    const char* displayName() const override;
    const char* name() const override { return "DefaultSave"; }

protected:
    void run() override;

private:
    const int* method_;
    UserCmdManager* manager_;
};

class UserCmdDefaultLoad : public UserCmd {
public:
    // Method 0 sends "Load", 1 "QuickLoad", others nothing.
    UserCmdDefaultLoad(const int* method, UserCmdManager* manager) : method_(method), manager_(manager) {}

    const char* displayName() const override;
    const char* name() const override { return "DefaultLoad"; }

protected:
    void run() override;

private:
    const int* method_;
    UserCmdManager* manager_;
};

} // namespace qor
