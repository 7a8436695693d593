// "Exit": asks whether to quit and, on yes, destroys the main window, after
// which the main loop ends the program.
#pragma once

#include "engine/script/UserCmdConfirm.h"

namespace zolib2 {
class Window;
} // namespace zolib2

namespace qor {

class UserCmdExit : public UserCmdConfirm {
public:
    UserCmdExit(zolib2::Window* mainWindow, MessageBoxFactory* factory);

    const char* displayName() const override;
    const char* name() const override { return "Exit"; }

protected:
    void confirmed() override;

private:
    zolib2::Window* mainWindow_;
};

} // namespace qor
