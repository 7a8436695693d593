// The process entry of velto_sys.
#include "game/app/VeltoSysApp.h"

#include "baselib/platform/FileChooser.h"
#include "baselib/platform/MessageBoxDialogs.h"
#include "baselib/platform/WindowSystem.h"

#include <memory>
#include <string>
#include <vector>

// Installs the dialogs first, because startUp may already show one, then runs the application and
// returns its exit code, or -1 when start-up was refused.
int main(int argc, char** argv)
{
    zolib2::platform::installMessageBoxDialogs();
    zolib2::platform::installDesktopFileChooser();
    // The shell has split the arguments already.
    std::vector<std::string> args(argv + 1, argv + argc);
    auto app =
        std::make_unique<VeltoSysApp>(nullptr, std::move(args), zolib2::platform::SW_SHOW, "velto_sys");
    if (!app->startUp())
        return -1;
    app->run();
    int exitCode = app->getExitCode();
    // Destroys the application, and so writes the settings back, before main returns; the exit
    // code has to be read earlier.
    app.reset();
    return exitCode;
}
