/*
 * Runs VeltoSysApp inside the test process against scenario files assembled on the spot, from
 * start-up refusals through whole games to the files and registry values left behind. A test
 * builds a scenario with ScenarioBuilder, writes it into a temporary directory, passes its path on
 * a command line, calls startUp() and, where the game should play, run(). Message boxes are
 * recorded and answered by the test instead of being shown. Timed tests put a fake clock under the
 * process-wide timer scheduler and act on the running game through tasks that fire inside the main
 * loop. Results that must survive the app are read back through a fresh EnvBottomType once the app
 * has been destroyed.
 */
#include "game/app/VeltoSysApp.h"

#include "baselib/app/GameScreen.h"
#include "baselib/app/RegistryKey.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/TimerTask.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/WindowSystem.h"
#include "engine/script/XekReader.h"
#include "game/app/AppIcons.h"
#include "game/app/EnvBottomType.h"
#include "game/app/ScenarioCheck.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FramePng.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowMessages.h"
#include "tools/archives/IarWriter.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using velto::test::FakeClock;
using velto::test::RecordedMessageBoxes;
using velto::test::TempDir;
using velto::tools::Expr;
using velto::tools::ScenarioBuilder;

namespace {

// An empty system name, a negative compatible version or an empty extension leaves that option out
// of the scenario altogether, so a missing option can be tested apart from a wrong one.
ScenarioBuilder gameFor(const std::string& system, int compatible, std::optional<int> extension)
{
    ScenarioBuilder b;
    b.option("TITLE", std::string("test"));
    b.option("WINDOW_WIDTH", 320);
    b.option("WINDOW_HEIGHT", 240);
    if (!system.empty())
        b.option("CODE_CMD_SYSTEM_NAME", system);
    if (compatible >= 0)
        b.option("CODE_CMD_COMPATIBLE_VER", compatible);
    if (extension)
        b.option("CODE_CMD_EXTENSION_VER", *extension);
    int counter = b.intVariable("counter");
    b.code().label("top");
    // Command 16 evaluates the expression in its parameter 0; the assignment inside that
    // expression is what changes the variable. The other scripts here set their variables the same
    // way.
    b.code().command(16, {{0, velto::tools::binary(Expr::intVariable(counter), Expr::integer(1),
                                                   velto::tools::Op::AddAssign)}});
    b.code().end();
    return b;
}

// Builds the app without starting it, because several tests expect startUp() to fail and look at
// the app afterwards.
std::unique_ptr<VeltoSysApp> makeApp(const std::string& cmdLine)
{
    return std::make_unique<VeltoSysApp>(nullptr, cmdLine.c_str(), zolib2::platform::SW_SHOW, "velto_sys");
}

class VeltoSysAppTest : public testing::Test {
protected:
    // The message queue outlives a test. By now the test body has ended and its local app is gone,
    // so what that window left in the queue is removed before the next test pumps messages.
    void TearDown() override { velto::test::drainWindowMessages(); }

    TempDir dir;
    // Tests that loop over cases declare a recorder of their own for each case, so that box counts
    // start from zero there; the others read this one.
    RecordedMessageBoxes boxes;
};

} // namespace

TEST_F(VeltoSysAppTest, RunsTheScriptToItsEndAndCloses)
{
    std::string path = dir.write("game.xek5", gameFor("velto_sys", 1, 1).build());
    // buildCommandLine puts the path into the form that the app's own parser turns back into one
    // argument, which the getScenarioPath() check below confirms.
    auto app = makeApp("-s " + zolib2::App::buildCommandLine({path}));
    ASSERT_TRUE(app->startUp());
    EXPECT_EQ(app->getScenarioPath(), path);
    // Returns only when the main loop ends. Nothing here closes the window from outside, so the
    // script's end has to do it.
    app->run();
    EXPECT_TRUE(app->isQuit()) << "the script's end destroys the window";
    EXPECT_EQ(app->getExitCode(), 0);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(VeltoSysAppTest, RefusesScenariosForAnotherSystem)
{
    struct Case {
        std::string system;
        int compatible;
        std::optional<int> extension;
        bool starts;
    };
    // The name must match including its case, and the compatible version must be present: 1
    // passes, 2 does not. The extension version is an upper limit instead: 0 and 1 pass, 2 is
    // refused, and leaving it out passes.
    const Case cases[] = {
        {"velto_sys", 1, 1, true},   {"velto_sys", 1, std::nullopt, true}, // no extension version passes
        {"velto_sys", 1, 0, true},   {"velto_sys", 1, 2, false},
        {"velto_sys", -1, 1, false}, // no compatible version
        {"velto_sys", 2, 1, false},  {"VELTO_SYS", 1, 1, false},
        {"", 1, 1, false},
    };
    for (const Case& c : cases) {
        RecordedMessageBoxes seen;
        // Each case overwrites the same file, so the path stays the same while the options change.
        std::string path = dir.write("game.xek5", gameFor(c.system, c.compatible, c.extension).build());
        auto app = makeApp("-s " + zolib2::App::buildCommandLine({path}));
        EXPECT_EQ(app->startUp(), c.starts) << c.system << " " << c.compatible;
        if (!c.starts) {
            ASSERT_EQ(seen.boxes().size(), 1u);
            EXPECT_EQ(seen.boxes()[0].text, "対応していないシナリオファイルです。");
            EXPECT_EQ(seen.boxes()[0].title, "エラー");
        }
    }
}

TEST_F(VeltoSysAppTest, CommandLineChoosesScenarioAndSave)
{
    struct Case {
        std::vector<std::string> args;
        std::string scenario; // empty: the default beside the executable
        std::string load;
    };
    // A flag takes the next argument whatever it looks like, so "-s --load" names a scenario
    // called "--load" and leaves no save. In the last case the second "-s" replaces "a" with "b",
    // while "-x" and the upper-case "--LOAD" are not recognised and "c" is therefore ignored.
    const Case cases[] = {
        {{}, "", ""},
        {{"-s"}, "", ""}, // a flag as the last argument does nothing
        {{"-s", "a.xek5", "--load", "s.sdt"}, "a.xek5", "s.sdt"},
        {{"-s", "--load"}, "--load", ""},
        {{"-s", "a", "-s", "b", "-x", "--LOAD", "c"}, "b", ""},
    };
    for (const Case& c : cases) {
        RecordedMessageBoxes seen;
        auto app = makeApp(zolib2::App::buildCommandLine(c.args));
        // The relative names are looked up from the working directory, so this needs a directory
        // without files called "a.xek5", "b" or "--load". The parsed paths stay readable after the
        // failed start.
        EXPECT_FALSE(app->startUp()) << "none of these files exists";
        if (c.scenario.empty()) {
            std::string path = app->getScenarioPath();
            // "/velto.xek5" is 11 characters long; the directory before it depends on where the
            // test program lies and is not compared.
            EXPECT_EQ(path.substr(path.size() - 11), "/velto.xek5");
        } else {
            EXPECT_EQ(app->getScenarioPath(), c.scenario);
        }
        EXPECT_EQ(app->getLoadFile(), c.load);
        ASSERT_EQ(seen.boxes().size(), 1u);
        EXPECT_EQ(seen.boxes()[0].text, "シナリオファイルオープンエラー\n[" + app->getScenarioPath() + "]");
    }
}

TEST_F(VeltoSysAppTest, SecondInstanceEndsSilently)
{
    ScenarioBuilder b = gameFor("velto_sys", 1, 1);
    // Only a scenario with this option is limited to one instance; the other tests leave it out
    // and can build a new app while an old one still exists.
    b.option("SINGLE_APP_MUTEX_NAME", std::string("velto-test-instance"));
    std::string path = dir.write("game.xek5", b.build());
    std::string cmdLine = "-s " + zolib2::App::buildCommandLine({path});
    auto first = makeApp(cmdLine);
    ASSERT_TRUE(first->startUp());
    {
        // The inner block destroys the refused instance while the first still runs. The third
        // start then shows that neither of them keeps hold of the name.
        auto second = makeApp(cmdLine);
        EXPECT_FALSE(second->startUp());
        EXPECT_TRUE(boxes.boxes().empty());
    }
    first.reset();
    auto third = makeApp(cmdLine);
    EXPECT_TRUE(third->startUp()) << "the name is free again once the first one ends";
}

TEST_F(VeltoSysAppTest, LoadFailureIsReportedAndTheGameGoesOn)
{
    std::string path = dir.write("game.xek5", gameFor("velto_sys", 1, 1).build());
    auto app = makeApp("-s " + zolib2::App::buildCommandLine({path}) + " --load missing.sdt");
    // A save that cannot be loaded does not make the start fail, unlike a scenario that cannot be
    // opened. The single box is checked after run(), so the test does not depend on whether it
    // appears during the start or in the loop.
    ASSERT_TRUE(app->startUp());
    app->run();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "セーブデータの読み込みに失敗しました。");
    EXPECT_EQ(boxes.boxes()[0].title, "エラー報告");
    EXPECT_TRUE(app->isQuit());
}

namespace {

// Runs the program's main loop on a fake clock, so that waits cost no time;
// afterwards the scheduler is due again on the real clock.
class FakeTime {
public:
    // The scheduler is shared by the whole process and remembers when it is next due. Starting the
    // fake clock at that moment keeps the two in step.
    FakeTime() : clock_(std::make_unique<FakeClock>(zolib2::TimerTaskScheduler::getInstance().nextDue())) {}
    ~FakeTime()
    {
        // The order matters: the fake clock has to be gone before runDueTasks() reads the time, or
        // the scheduler would go on counting from fake time. Tests declare FakeTime before the
        // app, so it is also destroyed after it.
        clock_.reset();
        zolib2::TimerTaskScheduler::getInstance().runDueTasks();
    }
    FakeClock& clock() { return *clock_; }

private:
    std::unique_ptr<FakeClock> clock_;
};

// Runs once at a time given, inside the main loop.
class Later : public zolib2::TimerTask {
public:
    // The actions capture test locals by reference, so those must still be alive when the main
    // loop runs the task.
    explicit Later(std::function<void()> action) : action_(std::move(action)) {}
    void run(std::uint32_t) override { action_(); }

private:
    std::function<void()> action_;
};

// A game that records in the system variable "where" which label it ran
// from: 1 from the start, 2 from "second". It first waits `waitMs`; with
// `fails` it drops a parameter frame that was never pushed, which stops it.
ScenarioBuilder placeGame(int waitMs = 0, std::optional<std::string> registry = {}, bool fails = false)
{
    ScenarioBuilder b;
    b.option("TITLE", std::string("Places"));
    b.option("WINDOW_WIDTH", 320);
    b.option("WINDOW_HEIGHT", 240);
    b.option("CODE_CMD_SYSTEM_NAME", std::string("velto_sys"));
    b.option("CODE_CMD_COMPATIBLE_VER", 1);
    b.option("SYSTEM_CONTEXT_FILE", std::string("system.sdt"));
    if (registry)
        b.option("REGISTRY", *registry);
    // The second argument makes this a system variable, which is kept in the system context file
    // and can be read after the app is gone. An ordinary variable would be lost with the app.
    int where = b.intVariable("where", true);
    auto set = [&](int value) {
        b.code().command(16, {{0, velto::tools::binary(Expr::intVariable(where), Expr::integer(value),
                                                       velto::tools::Op::Assign)}});
    };
    b.code().label("start");
    // The wait comes before the first assignment, so a game closed while waiting leaves "where" at
    // 0.
    if (waitMs > 0)
        b.code().command(56, {{0, Expr::integer(waitMs)}});
    // Stops the script before set(1), so a failed run also leaves 0.
    if (fails)
        b.code().command(31);
    set(1);
    // Without this end the script would run on into "second" and overwrite the 1 with 2.
    b.code().end();
    b.code().label("second");
    set(2);
    b.code().end();
    return b;
}

// The system context as the next start finds it: "where", or -1 without a file.
int whereAfterRun(const std::string& scenario)
{
    qor::EnvBottomType env;
    // The checks run from left to right: the context file's name is asked for only once the
    // scenario is open and the environment initialised. A result of 0 therefore means that the
    // file was written but no label's assignment was reached, while -1 means that no file was
    // written.
    if (!env.openScenario(scenario) || !env.init() ||
        !std::filesystem::exists(env.contextManager->getSystemContextFile()))
        return -1;
    return env.variableManager->getInt(env.xekReader->findIntVariable("where"));
}

// A game context file of that game, standing at `label`.
void writeSaveAt(const std::string& scenario, const std::string& label, const std::string& file)
{
    qor::EnvBottomType env;
    // A failed ASSERT leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_TRUE(env.openScenario(scenario));
    ASSERT_TRUE(env.init());
    // Moves the reading position without running a single command. It has to come before
    // takeSnapshot(), since saveGame() writes the position held in the snapshot.
    env.decoder->getCodeReader().jump(env.xekReader->findCodeLabel(label)->offset);
    env.contextManager->takeSnapshot();
    ASSERT_TRUE(env.contextManager->saveGame(file));
}

std::unique_ptr<VeltoSysApp> startedApp(const std::string& scenario, const std::string& extra = "")
{
    auto app = makeApp("-s " + zolib2::App::buildCommandLine({scenario}) + extra);
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    // `extra` is appended as it is and so has to begin with a space.
    EXPECT_TRUE(app->startUp());
    return app;
}

} // namespace

TEST_F(VeltoSysAppTest, MissingRuntimeFilesAreListedAndThePlayerStopsOrGoesOn)
{
    ScenarioBuilder b = gameFor("velto_sys", 1, 1);
    // Two of these names count as present: "present.war", and "Sub\Voice.WAR", which finds
    // sub/voice.war although case and separator differ. A directory does not count as a file,
    // "missing.iar" is never written, and a name leading out of the game's directory is reported
    // even though that file exists.
    for (const char* name : {"present.war", "Sub\\Voice.WAR", "folder", "missing.iar", "..\\outside.war"})
        b.runtimeFile(name);
    std::string path = dir.write("game.xek5", b.build());
    dir.write("present.war", std::string("x"));
    dir.write("sub/voice.war", std::string("x"));
    std::filesystem::create_directory(dir.file("folder"));
    dir.write("../outside.war", std::string("x"));
    const std::string folder = dir.path() + "/";

    auto app = makeApp("-s " + zolib2::App::buildCommandLine({path}));
    // Answer 2 stops the start and answer 1, given further down, lets it go on with the same files
    // missing.
    boxes.setAnswer(2);
    EXPECT_FALSE(app->startUp()) << "the player stopped";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "ランタイムファイルチェッカー");
    // Each entry is the name as the scenario spells it, followed by the full path in brackets; the
    // backslash of the last one is kept.
    EXPECT_EQ(
        velto::missingRuntimeFiles(*app->getScenario()),
        (std::vector<std::string>{"folder (" + folder + "folder)", "missing.iar (" + folder + "missing.iar)",
                                  "..\\outside.war (" + folder + "..\\outside.war)"}));
    // This file lies beside the temporary directory, not in it, so it is removed by hand.
    std::filesystem::remove(dir.file("../outside.war"));

    app = makeApp("-s " + zolib2::App::buildCommandLine({path}));
    boxes.setAnswer(1);
    EXPECT_TRUE(app->startUp()) << "the player went on";
}

TEST_F(VeltoSysAppTest, TheAutosaveIsOfferedBeforeTheFirstStepAndGoneAtTheEnd)
{
    const std::string no =
        "読み込みませんでした。\n"
        "自動セーブデータ(_autosave.bak)はゲームを始めるか、プログラムを終了するまで有効です。\n"
        "必要な場合は今すぐファイルを別な場所にコピーしてください。";
    const std::string failed = "申し訳ありません。読み込みに失敗しました。\n";
    enum class Autosave { Valid, BrokenRecords, NotAContextFile, None };
    struct Case {
        Autosave autosave;
        int answer;
        bool asked;
        std::string after; // the box after the question, empty for none
        int where;
    };
    // Taking a valid autosave resumes at "second" and leaves 2; every other case starts from the
    // top and leaves 1. Broken records are noticed only after the player has said yes, so that
    // case shows two boxes, while a file that is no context file at all brings no question.
    const Case cases[] = {
        {Autosave::Valid, zolib2::platform::IDYES, true, "", 2},
        {Autosave::Valid, zolib2::platform::IDNO, true, no, 1},
        {Autosave::BrokenRecords, zolib2::platform::IDYES, true, failed, 1},
        {Autosave::NotAContextFile, zolib2::platform::IDYES, false, "", 1},
        {Autosave::None, zolib2::platform::IDYES, false, "", 1},
    };
    for (const Case& c : cases) {
        TempDir game;
        std::string scenario = game.write("game.xek5", placeGame().build());
        std::string autosave = game.file(VeltoSysApp::AutosaveFileName);
        if (c.autosave != Autosave::None)
            writeSaveAt(scenario, "second", autosave);
        if (c.autosave == Autosave::BrokenRecords) {
            // The header and the summary stay; the records end too early.
            std::vector<std::uint8_t> bytes = velto::test::readFileBytes(autosave);
            // Dropping the last 4 bytes leaves enough for the question to be asked but not enough
            // for the load to succeed.
            bytes.resize(bytes.size() - 4);
            game.write(VeltoSysApp::AutosaveFileName, bytes);
        }
        if (c.autosave == Autosave::NotAContextFile)
            game.write(VeltoSysApp::AutosaveFileName, std::string("not a save"));

        RecordedMessageBoxes seen(c.answer);
        FakeTime time;
        auto app = startedApp(scenario);
        app->run();
        EXPECT_EQ(app->getExitCode(), 0);
        // Serves as the number of question boxes and as the index of the box after them. For
        // broken records it is 1, so two boxes are expected and boxes()[1] holds the failure text.
        std::size_t question = c.asked ? 1 : 0;
        ASSERT_EQ(seen.boxes().size(), question + (c.after.empty() ? 0 : 1)) << int(c.autosave);
        if (c.asked) {
            EXPECT_EQ(seen.boxes()[0].title, "自動セーブデータの復帰");
            EXPECT_EQ(seen.boxes()[0].style, unsigned(zolib2::platform::MB_YESNO));
            EXPECT_TRUE(seen.boxes()[0].text.starts_with("自動セーブデータが見つかりました。\n"));
        }
        if (!c.after.empty()) {
            EXPECT_EQ(seen.boxes()[question].text, c.after);
        }
        // The app is destroyed before the files are looked at, so whatever it writes or deletes on
        // its way out is included.
        app.reset();
        velto::test::drainWindowMessages();
        EXPECT_FALSE(std::filesystem::exists(autosave)) << "deleted at a normal end";
        EXPECT_EQ(whereAfterRun(scenario), c.where) << int(c.autosave) << " " << c.answer;
    }
}

TEST_F(VeltoSysAppTest, ASaveGivenWithLoadIsWhereTheGameGoesOn)
{
    std::string scenario = dir.write("game.xek5", placeGame().build());
    writeSaveAt(scenario, "second", dir.file("mine.sdt"));
    FakeTime time;
    // The save's path goes through buildCommandLine on its own, so the flag in front of it stays a
    // separate argument.
    auto app = startedApp(scenario, " --load " + zolib2::App::buildCommandLine({dir.file("mine.sdt")}));
    app->run();
    app.reset();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(whereAfterRun(scenario), 2);
}

TEST_F(VeltoSysAppTest, EveryWayOutEndsWithExitCodeZeroAndWritesBack)
{
    // The temporary directory's name makes the key differ from test to test, so a value left by
    // another one cannot satisfy the check at the end.
    const std::string registry =
        "Software\\VeltoTest\\" + std::filesystem::path(dir.path()).filename().string();
    struct Case {
        const char* how;
        bool closeWindow;
        bool failure;
        int where;
    };
    // In the last two cases the assignment is never reached, yet 0 and not -1 is expected: the
    // system context has to be written even when the game is cut short.
    const Case cases[] = {
        {"the script ends after its wait", false, false, 1},
        {"the player closes the window during the wait", true, false, 0},
        {"the script fails after its wait", false, true, 0},
    };
    for (const Case& c : cases) {
        TempDir game;
        std::string scenario = game.write("game.xek5", placeGame(3000, registry, c.failure).build());
        FakeTime time;
        RecordedMessageBoxes seen;
        auto app = startedApp(scenario);
        Later close([&app] { zolib2::platform::synthetic::close(app->getFrame()->getHandle()); });
        // The close comes 1000 ms into a wait of 3000 ms, so the run has to last at least 1000 but
        // less than 3000. The other cases sit out the whole wait.
        if (c.closeWindow)
            zolib2::TimerTaskScheduler::getInstance().scheduleOnce(&close, 1000);
        std::uint32_t start = time.clock().now();
        app->run();
        EXPECT_TRUE(app->isQuit()) << c.how;
        EXPECT_EQ(app->getExitCode(), 0) << c.how;
        std::uint32_t took = time.clock().now() - start;
        EXPECT_GE(took, c.closeWindow ? 1000u : 3000u) << c.how;
        if (c.closeWindow) {
            EXPECT_LT(took, 3000u) << c.how;
        }
        EXPECT_EQ(seen.boxes().size(), c.failure ? 1u : 0u) << c.how;
        app.reset();
        velto::test::drainWindowMessages();
        EXPECT_EQ(whereAfterRun(scenario), c.where) << c.how;
        zolib2::RegistryKey key;
        std::uint32_t slot = 0;
        // The value's presence alone shows that the settings were written back, whichever way the
        // game ended.
        EXPECT_TRUE(key.open(registry) && key.queryDword("LastSaveSlotId", &slot)) << c.how;
    }
}

TEST_F(VeltoSysAppTest, TheWindowShowsTheProgramsIconDrawnAtStart)
{
    // The wait of 100 ms keeps the window open until the task at 10 ms has fetched its icon. The
    // shared pointer keeps the picture usable after the window has closed.
    std::string scenario = dir.write("game.xek5", placeGame(100).build());
    FakeTime time;
    auto app = startedApp(scenario);
    std::shared_ptr<const zolib2::platform::IconPicture> shown;
    Later look([&] { shown = zolib2::platform::getWindowIcon(app->getFrame()->getHandle()); });
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(&look, 10);
    app->run();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->width, 32);
    ASSERT_EQ(shown->height, 32);

    for (int size : {16, 32}) {
        auto icon = velto::drawAppIcon(size);
        // Pixels lie row by row with alpha in the top 8 bits. For size 32 the checks below read
        // (16, 30) for the tile, (16, 20) for the V and (16, 8) for the gap between its arms.
        auto at = [&](int x, int y) { return icon->pixels[static_cast<std::size_t>(y * size + x)]; };
        EXPECT_EQ(at(0, 0) >> 24, 0u) << "rounded corners are transparent";
        EXPECT_EQ(at(size - 1, size - 1) >> 24, 0u);
        EXPECT_EQ(at(size / 2, size - 2) >> 24, 255u) << "the tile is opaque";
        EXPECT_EQ(at(size / 2, size * 5 / 8) & 0xFFFFFF, 0xFFFFFFu) << "the V is white";
        EXPECT_NE(at(size / 2, size / 4) & 0xFFFFFF, 0xFFFFFFu) << "between its arms the tile shows";
    }
}

namespace {

constexpr std::uint32_t Red = 0xFF0000;

// A 320 x 240 game that puts a red 40 x 30 picture at (20, 10), writes a
// line into a message frame at the bottom, waits for a click and then
// records 1 in "shown" and ends.
ScenarioBuilder stageGame(TempDir& dir)
{
    velto::tools::IarWriter pictures;
    velto::tools::IarPicture red;
    red.width = 40;
    red.height = 30;
    // Three bytes per pixel without padding: 40 * 3 = 120 bytes per row. The loop below writes
    // them in the order blue, green, red.
    red.pitch = red.width * 3;
    for (int i = 0; i < red.width * red.height; ++i)
        red.pixels.insert(red.pixels.end(), {0x00, 0x00, 0xFF});
    pictures.add(std::move(red));
    dir.write("stage.iar", pictures.build());

    ScenarioBuilder b;
    b.option("WINDOW_WIDTH", 320);
    b.option("WINDOW_HEIGHT", 240);
    b.option("CODE_CMD_SYSTEM_NAME", std::string("velto_sys"));
    b.option("CODE_CMD_COMPATIBLE_VER", 1);
    int picture = b.archiveResource("red", "image", "file-iar", "stage.iar", 0);
    int shown = b.intVariable("shown");
    b.code().label("start");
    // Parameter 0 is the layer, which the test looks up again as layer 0; parameters 3 and 4 are
    // the picture's left and top edge.
    b.code().command(
        272,
        {{0, Expr::integer(0)}, {2, Expr::integer(picture)}, {3, Expr::integer(20)}, {4, Expr::integer(10)}});
    // The frame starts at (10, 160) and is 300 wide and 70 high, which is exactly the area the
    // test later scans for text, x from 10 to 309 and y from 160 to 229.
    b.code().command(
        128,
        {{0, Expr::integer(10)}, {1, Expr::integer(160)}, {2, Expr::integer(300)}, {3, Expr::integer(70)}});
    b.code().text(zolib2::platform::utf8ToCp932("ステージの文字"));
    // The script stays here until the click, so "shown" remains 0 while the test looks at the
    // stage.
    b.code().command(84);
    b.code().command(16, {{0, velto::tools::binary(Expr::intVariable(shown), Expr::integer(1),
                                                   velto::tools::Op::Assign)}});
    b.code().end();
    return b;
}

} // namespace

TEST_F(VeltoSysAppTest, ShowsTheStageAndAClickOnItGoesOn)
{
    std::string scenario = dir.write("game.xek5", stageGame(dir).build());
    FakeTime time;
    auto app = startedApp(scenario);
    // Starts at a value the script never assigns, so a look that never ran cannot pass for a
    // script that waited.
    int shownBeforeClick = -1;
    std::uint32_t picture = 0, background = 0;
    int textPixels = 0;
    Later look([&] {
        qor::EnvBottomType& env = app->getEnvironment();
        // A failed ASSERT leaves only this lambda. The click is then never sent, and the close at
        // 5000 ms ends the run.
        ASSERT_NE(env.getScreenComponent(), nullptr);
        EXPECT_EQ(env.getScreenComponent()->getChildren(),
                  (std::vector<zolib2::Component*>{env.screenArea.get()}));
        zolib2::Component* layer = env.layerManager->getLayerComponent(0);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getParent(), env.graphArea.get()) << "script layers live on the graphic plane";
        // Counts characters, not bytes: the line has seven of them, each two bytes long in code
        // page 932.
        EXPECT_EQ(env.textFrame->getPageCharCount(), 7u);
        shownBeforeClick = env.variableManager->getInt(env.xekReader->findIntVariable("shown"));

        const zolib2::Image& shown = *static_cast<zolib2::GameScreen*>(app->getFrame())->getBackBufferImage();
        // (40, 25) lies inside the picture, which covers x 20 to 59 and y 10 to 39. (200, 60) lies
        // outside both the picture and the message frame.
        picture = shown.getPixel(40, 25) & 0xFFFFFF;
        background = shown.getPixel(200, 60) & 0xFFFFFF;
        for (int y = 160; y < 230; ++y)
            for (int x = 10; x < 310; ++x)
                textPixels += (shown.getPixel(x, y) & 0xFFFFFF) != 0;
        velto::test::dumpFrame("stage", shown);

        auto window = app->getFrame()->getHandle();
        zolib2::platform::synthetic::mouseMove(window, 150, 200);
        zolib2::platform::synthetic::mouseButton(window, 1, true, 150, 200);
        zolib2::platform::synthetic::mouseButton(window, 1, false, 150, 200);
    });
    // Should the click be lost, the player closes the window instead.
    Later close([&app] { zolib2::platform::synthetic::close(app->getFrame()->getHandle()); });
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(&look, 500);
    zolib2::TimerTaskScheduler::getInstance().scheduleOnce(&close, 5000);
    app->run();
    EXPECT_TRUE(app->isQuit());
    EXPECT_EQ(shownBeforeClick, 0) << "the script waited for the click";
    EXPECT_EQ(picture, Red);
    EXPECT_EQ(background, 0u);
    EXPECT_GT(textPixels, 50) << "the line is drawn in the message frame";
    // "shown" is not a system variable, so it has to be read from the app's own environment while
    // the app still exists.
    qor::EnvBottomType& env = app->getEnvironment();
    EXPECT_EQ(env.variableManager->getInt(env.xekReader->findIntVariable("shown")), 1);
}
