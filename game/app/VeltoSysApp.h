// The application object: picks and checks the scenario, opens the game
// window at the scenario's size, builds what exists of the engine and runs
// the main loop until the script or the player ends it.
#pragma once

#include "baselib/app/App.h"
#include "baselib/app/SingleAppMutex.h"
#include "engine/script/DecoderListener.h"

#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class MouseScreenComponent;
}

namespace qor {
class CalcCmdExecutor;
class CmdParamCmdExecutor;
class Decoder;
class DecoderCmdExecutor;
class LightMovieCmdExecutor;
class RandomGenerator;
class VariableManager;
class XekReader;
} // namespace qor

class VeltoSysApp : public zolib2::App, public qor::DecoderListener {
public:
    // The scenario opened without "-s": this name beside the executable.
    static constexpr const char* DefaultScenarioName = "velto.xek5";

    VeltoSysApp(void* instance, const char* cmdLine, int nCmdShow, const char* appName);
    // Arguments already split by the shell, taken as they are.
    VeltoSysApp(void* instance, std::vector<std::string> args, int nCmdShow, const char* appName);
    ~VeltoSysApp() override;

    // Decides the scenario and the save to load, opens and checks the
    // scenario; false (after telling the player where there is something to
    // tell) when the program must not start.
    virtual bool startUp();

    void decoderStopped(qor::Decoder* decoder, bool normalEnd) override;

    const std::string& getScenarioPath() const { return scenarioPath_; }
    const std::string& getLoadFile() const { return loadFile_; }
    qor::XekReader* getScenario() const { return scenario_.get(); }

protected:
    std::unique_ptr<zolib2::MainFrame> createFrame() override;
    bool initialize() override;
    void mainLoop() override;

private:
    zolib2::SingleAppMutex mutex_;
    std::string scenarioPath_;
    std::string loadFile_;

    // What exists of the engine, built in initialize and torn down in
    // reverse order.
    std::unique_ptr<qor::XekReader> scenario_;
    std::unique_ptr<zolib2::MouseScreenComponent> screen_;
    std::unique_ptr<qor::VariableManager> variables_;
    std::unique_ptr<qor::RandomGenerator> random_;
    std::unique_ptr<qor::Decoder> decoder_;
    std::unique_ptr<qor::DecoderCmdExecutor> decoderCommands_;
    std::unique_ptr<qor::CalcCmdExecutor> calcCommands_;
    std::unique_ptr<qor::CmdParamCmdExecutor> paramCommands_;
    std::unique_ptr<qor::LightMovieCmdExecutor> movieCommands_;
};
