#include "game/app/VeltoSysApp.h"

#include "baselib/app/GameScreen.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TimerResolution.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/Clock.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/MessageBox.h"
#include "baselib/platform/UserConfig.h"
#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/CalcCmdExecutor.h"
#include "engine/script/CmdParamCmdExecutor.h"
#include "engine/script/Decoder.h"
#include "engine/script/DecoderCmdExecutor.h"
#include "engine/script/RandomGenerator.h"
#include "engine/script/VariableManager.h"
#include "engine/script/XekReader.h"
#include "engine/stage/LightMovieCmdExecutor.h"
#include "game/app/ScenarioCheck.h"

#include <filesystem>

using namespace zolib2;

namespace {

// The open-failure text holds the path; a very long one is shortened so the
// box stays readable.
std::string openErrorText(const std::string& path)
{
    constexpr std::size_t maxPath = 260;
    std::string shown = path.size() > maxPath ? path.substr(0, maxPath) + "..." : path;
    return "シナリオファイルオープンエラー\n[" + shown + "]";
}

} // namespace

VeltoSysApp::VeltoSysApp(void* instance, const char* cmdLine, int nCmdShow, const char* appName)
    : App(instance, cmdLine, nCmdShow, appName), scenario_(std::make_unique<qor::XekReader>())
{
    TimerResolution::enable();
}

VeltoSysApp::VeltoSysApp(void* instance, std::vector<std::string> args, int nCmdShow, const char* appName)
    : App(instance, std::move(args), nCmdShow, appName), scenario_(std::make_unique<qor::XekReader>())
{
    TimerResolution::enable();
}

VeltoSysApp::~VeltoSysApp()
{
    // Executors before the decoder that calls them, the decoder before the
    // variables and the scenario it reads.
    movieCommands_.reset();
    paramCommands_.reset();
    calcCommands_.reset();
    decoderCommands_.reset();
    decoder_.reset();
    random_.reset();
    variables_.reset();
    screen_.reset();
}

bool VeltoSysApp::startUp()
{
    std::string executable = platform::executablePath();
    if (!executable.empty())
        scenarioPath_ = (std::filesystem::path(executable).parent_path() / DefaultScenarioName).string();

    const std::vector<std::string>& args = getArgs();
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-s")
            scenarioPath_ = args[++i];
        else if (args[i] == "--load")
            loadFile_ = args[++i];
    }

    if (!scenario_->open(scenarioPath_.c_str())) {
        platform::showMessageBox(openErrorText(scenarioPath_), "エラー", platform::MB_OK);
        return false;
    }

    const std::string empty;
    const std::string& mutexName = *scenario_->getOptionString("SINGLE_APP_MUTEX_NAME", &empty);
    if (!mutexName.empty() && !mutex_.acquire(mutexName.c_str()))
        return false;

    if (!velto::isScenarioForThisSystem(*scenario_)) {
        platform::showMessageBox("対応していないシナリオファイルです。", "エラー", platform::MB_OK);
        return false;
    }
    return true;
}

std::unique_ptr<MainFrame> VeltoSysApp::createFrame()
{
    const std::string empty;
    MainFrameSettings settings;
    settings.clientWidth = scenario_->getOptionInt("WINDOW_WIDTH", 640);
    settings.clientHeight = scenario_->getOptionInt("WINDOW_HEIGHT", 480);
    settings.style = 0x06CA0000;
    settings.title = *scenario_->getOptionString("TITLE", &empty);
    settings.className = "MainFrame Window";
    settings.classStyle = 0x2028;
    settings.icon = "ID_ICON_APP";
    settings.smallIcon = "ID_ICON_APP_SMALL";
    return std::make_unique<GameScreen>(settings);
}

bool VeltoSysApp::initialize()
{
    auto* frame = static_cast<GameScreen*>(getFrame());
    screen_ = std::make_unique<MouseScreenComponent>(*frame);
    screen_->setVisible(true);
    screen_->setKeyEnabled(true);

    variables_ = std::make_unique<qor::VariableManager>(*scenario_);
    random_ = std::make_unique<qor::RandomGenerator>();
    decoder_ = std::make_unique<qor::Decoder>(scenario_->getCodeImage(), variables_.get(), scenario_.get());
    decoderCommands_ = std::make_unique<qor::DecoderCmdExecutor>();
    calcCommands_ = std::make_unique<qor::CalcCmdExecutor>(variables_.get(), random_.get());
    paramCommands_ = std::make_unique<qor::CmdParamCmdExecutor>(scenario_.get(), variables_.get());
    decoder_->registerExecutor(decoderCommands_.get());
    decoder_->registerExecutor(calcCommands_.get());
    decoder_->registerExecutor(paramCommands_.get());
    const MainFrameSettings& window = frame->getSettings();
    movieCommands_ = std::make_unique<qor::LightMovieCmdExecutor>(scenario_.get(), frame, window.clientWidth,
                                                                  window.clientHeight, getInstanceHandle());
    decoder_->registerExecutor(movieCommands_.get());
    decoder_->addListener(this);
    return true;
}

void VeltoSysApp::decoderStopped(qor::Decoder*, bool)
{
    if (MainFrame* frame = getFrame())
        frame->destroy();
}

void VeltoSysApp::mainLoop()
{
    if (!decoder_->start(0))
        return;
    if (!loadFile_.empty()) {
        // Saves cannot be loaded yet: there is no context manager.
        platform::showMessageBox("セーブデータの読み込みに失敗しました。", "エラー報告", platform::MB_OK);
    }

    TimerTaskScheduler& scheduler = TimerTaskScheduler::getInstance();
    MessageQueue* queue = MessageQueue::getInstance();
    for (;;) {
        auto wait = static_cast<std::int32_t>(scheduler.nextDue() - platform::currentTimeMillis());
        if (!pumpMessagesUntil(wait))
            break;
        scheduler.runDueTasks();
        if (queue)
            queue->dispatchAll();
        if (screen_->isRepaintPending()) {
            screen_->repaintDirtyRects();
            screen_->presentDirtyRects();
            screen_->endFrame();
        }
    }
}
