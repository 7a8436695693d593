// The application object: picks and checks the scenario, opens the game
// window at the scenario's size, builds the engine through the environment
// and runs the main loop until the script or the player ends it; its
// destruction writes back the settings and the system context.
#pragma once

#include "baselib/app/App.h"
#include "baselib/app/SingleAppMutex.h"
#include "engine/script/DecoderListener.h"

#include <memory>
#include <string>
#include <vector>

namespace qor {
class EnvBottomType;
class XekReader;
} // namespace qor

class VeltoSysApp : public zolib2::App, public qor::DecoderListener {
public:
    // The scenario opened without "-s": this name beside the executable.
    static constexpr const char* DefaultScenarioName = "velto.xek5";
    // Offered at start when it lies in the save folder, deleted at a normal
    // end; the program never writes it.
    static constexpr const char* AutosaveFileName = "_autosave.bak";

    VeltoSysApp(void* instance, const char* cmdLine, int nCmdShow, const char* appName);
    // Arguments already split by the shell, taken as they are.
    VeltoSysApp(void* instance, std::vector<std::string> args, int nCmdShow, const char* appName);
    ~VeltoSysApp() override;

    // Decides the scenario and the save to load, opens and checks the
    // scenario; false (after telling the player where there is something to
    // tell) when the program must not start.
    virtual bool startUp();

    // The script's end and its failure alike close the window, which ends
    // the main loop.
    void decoderStopped(qor::Decoder* decoder, bool normalEnd) override;

    const std::string& getScenarioPath() const { return scenarioPath_; }
    const std::string& getLoadFile() const { return loadFile_; }
    // Null until startUp opened the scenario.
    qor::XekReader* getScenario() const;
    qor::EnvBottomType& getEnvironment() const { return *env_; }

protected:
    std::unique_ptr<zolib2::MainFrame> createFrame() override;
    bool initialize() override;
    void mainLoop() override;

private:
    void construct();
    void offerAutosave();

    zolib2::SingleAppMutex mutex_;
    std::unique_ptr<qor::EnvBottomType> env_;
    std::string scenarioPath_;
    std::string loadFile_;
};
