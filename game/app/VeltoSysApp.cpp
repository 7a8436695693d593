/*
 * Takes the program from its arguments to its end. startUp opens and checks the scenario,
 * createFrame reads the window's size and title from it, initialize runs the environment's chain,
 * and mainLoop starts the decoder and repeats passes until the quit message. The environment
 * object exists from construction on, but most of its components are there only after initialize.
 * The decoder reports back through decoderStopped, which destroys the frame.
 */
#include "game/app/VeltoSysApp.h"

#include "baselib/app/GameScreen.h"
#include "baselib/iui/IuiDefaults.h"
#include "baselib/loop/TimerResolution.h"
#include "baselib/platform/MessageBox.h"
#include "baselib/platform/UserConfig.h"
#include "engine/script/RuntimeFileCheckerWindow.h"
#include "game/app/AppIcons.h"
#include "game/app/EnvBottomType.h"
#include "game/app/MainLoop.h"
#include "game/app/ScenarioCheck.h"

#include <cstdio>
#include <filesystem>

using namespace zolib2;

namespace {

// The open-failure text holds the path; a very long one is shortened so the
// box stays readable.
std::string openErrorText(const std::string& path)
{
    // Counted in bytes: a path of 300 bytes shows its first 260 and then "...".
    constexpr std::size_t maxPath = 260;
    std::string shown = path.size() > maxPath ? path.substr(0, maxPath) + "..." : path;
    return "シナリオファイルオープンエラー\n[" + shown + "]";
}

constexpr const char* AutosaveTitle = "自動セーブデータの復帰";

} // namespace

VeltoSysApp::VeltoSysApp(void* instance, const char* cmdLine, int nCmdShow, const char* appName)
    : App(instance, cmdLine, nCmdShow, appName)
{
    construct();
}

VeltoSysApp::VeltoSysApp(void* instance, std::vector<std::string> args, int nCmdShow, const char* appName)
    : App(instance, std::move(args), nCmdShow, appName)
{
    construct();
}

void VeltoSysApp::construct()
{
    // Both constructors come through here, so env_ is set before another method dereferences it.
    // No layer has run yet.
    env_ = std::make_unique<qor::EnvBottomType>();
    velto::installAppIcons();
    TimerResolution::enable();
}

// The environment goes before the mutex, and both before the frame that the
// base class deletes.
VeltoSysApp::~VeltoSysApp() = default;

qor::XekReader* VeltoSysApp::getScenario() const
{
    return env_->xekReader.get();
}

bool VeltoSysApp::startUp()
{
    std::string executable = platform::executablePath();
    if (!executable.empty())
        scenarioPath_ = (std::filesystem::path(executable).parent_path() / DefaultScenarioName).string();

    const std::vector<std::string>& args = getArgs();
    // An option needs a value after it, so a trailing "-s" is ignored. The value is skipped as an
    // option: "-s --load" opens a scenario named "--load". When an option is repeated, the last
    // one counts.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-s")
            scenarioPath_ = args[++i];
        else if (args[i] == "--load")
            loadFile_ = args[++i];
    }

    if (!env_->openScenario(scenarioPath_)) {
        platform::showMessageBox(openErrorText(scenarioPath_), "エラー", platform::MB_OK);
        return false;
    }
    const qor::XekReader& scenario = *env_->xekReader;

    const std::string empty;
    const std::string& mutexName = *scenario.getOptionString("SINGLE_APP_MUTEX_NAME", &empty);
    // A scenario without a mutex name may run several times at once. Otherwise the name is held
    // until this object is destroyed, and a start that cannot acquire it ends without a message.
    if (!mutexName.empty() && !mutex_.acquire(mutexName.c_str()))
        return false;

    if (!velto::isScenarioForThisSystem(scenario)) {
        platform::showMessageBox("対応していないシナリオファイルです。", "エラー", platform::MB_OK);
        return false;
    }

    std::vector<std::string> missing = velto::missingRuntimeFiles(scenario);
    // The window opens only when something is missing, and any answer but Stop starts the game
    // without those files.
    if (!missing.empty() &&
        qor::RuntimeFileCheckerWindow(&missing).run() == qor::RuntimeFileCheckerWindow::Stop)
        return false;
    return true;
}

std::unique_ptr<MainFrame> VeltoSysApp::createFrame()
{
    const std::string empty;
    const qor::XekReader* scenario = getScenario();
    // Without a scenario each option takes its default, which gives a 640 by 480 window with an
    // empty title.
    auto option = [scenario](const char* key, int byDefault) {
        return scenario ? scenario->getOptionInt(key, byDefault) : byDefault;
    };
    MainFrameSettings settings;
    settings.clientWidth = option("WINDOW_WIDTH", 640);
    settings.clientHeight = option("WINDOW_HEIGHT", 480);
    settings.style = 0x06CA0000;
    settings.title = scenario ? *scenario->getOptionString("TITLE", &empty) : empty;
    settings.className = "MainFrame Window";
    settings.classStyle = 0x2028;
    settings.icon = velto::AppIconName;
    settings.smallIcon = velto::AppSmallIconName;
    return std::make_unique<GameScreen>(settings);
}

bool VeltoSysApp::initialize()
{
    IuiDefaults::installStandardLook();
    // The handle and the frame must be set before init(), which runs the layers that use them. The
    // cast relies on createFrame making a GameScreen.
    env_->instanceHandle = getInstanceHandle();
    env_->gameScreen = static_cast<GameScreen*>(getFrame());
    if (!env_->init())
        return false;
    // Only possible after init(), since the chain creates the decoder.
    env_->decoder->addListener(this);
    return true;
}

void VeltoSysApp::decoderStopped(qor::Decoder*, bool)
{
    if (MainFrame* frame = getFrame())
        frame->destroy();
}

void VeltoSysApp::offerAutosave()
{
    qor::ContextManager* contexts = env_->contextManager.get();
    std::string path;
    // The file counts as found only when its summary can be read, so an unreadable one is passed
    // over silently.
    if (!contexts || !contexts->makeFullPath(path, AutosaveFileName) || !contexts->readFileSummary(path))
        return;
    int answer = platform::showMessageBox("自動セーブデータが見つかりました。\n"
                                          "前回異常終了した場合、このデータを読み込むことで異常終了したシーン"
                                          "の近くから再開できるかもしれません。\n"
                                          "自動セーブデータを読み込みますか？",
                                          AutosaveTitle, platform::MB_YESNO);
    if (answer == platform::IDYES) {
        if (!contexts->loadGame(path))
            platform::showMessageBox("申し訳ありません。読み込みに失敗しました。\n", AutosaveTitle,
                                     platform::MB_OK);
    } else {
        platform::showMessageBox(
            "読み込みませんでした。\n"
            "自動セーブデータ(_autosave.bak)はゲームを始めるか、プログラムを終了するまで有効です。\n"
            "必要な場合は今すぐファイルを別な場所にコピーしてください。",
            AutosaveTitle, platform::MB_OK);
    }
}

void VeltoSysApp::mainLoop()
{
    // This return also skips the removal at the end, so an autosave file stays for the next start.
    if (!env_->decoder->start(0))
        return;
    qor::ContextManager* contexts = env_->contextManager.get();
    // A failed load is only reported; the started script goes on.
    if (!loadFile_.empty() && (!contexts || !contexts->loadGame(loadFile_)))
        platform::showMessageBox("セーブデータの読み込みに失敗しました。", "エラー報告", platform::MB_OK);
    // Comes after the requested save, so accepting the autosave loads it on top of that one.
    offerAutosave();

    ScreenComponent* screen = env_->getScreenComponent();
    while (velto::runMainLoopPass(*this, screen)) {
    }

    // Reached only when the loop ended normally. After a crash the file is still there to be
    // offered, while a normal end deletes it even if the player declined it.
    std::string autosave;
    if (contexts && contexts->makeFullPath(autosave, AutosaveFileName))
        std::remove(autosave.c_str());
}
