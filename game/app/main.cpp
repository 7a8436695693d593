// The process entry of velto_sys.
#include "game/app/VeltoSysApp.h"

#include "baselib/platform/MessageBoxDialogs.h"
#include "baselib/platform/WindowSystem.h"

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    zolib2::platform::installMessageBoxDialogs();
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string cmdLine = zolib2::App::buildCommandLine(args);

    auto app =
        std::make_unique<VeltoSysApp>(nullptr, cmdLine.c_str(), zolib2::platform::SW_SHOW, "velto_sys");
    if (!app->startUp())
        return -1;
    app->run();
    int exitCode = app->getExitCode();
    app.reset();
    return exitCode;
}
