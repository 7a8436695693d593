#include "game/app/VeltoSysApp.h"

#include "baselib/platform/WindowSystem.h"
#include "engine/script/XekReader.h"
#include "tests/support/RecordedMessageBoxes.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowMessages.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

using velto::test::RecordedMessageBoxes;
using velto::test::TempDir;
using velto::tools::Expr;
using velto::tools::ScenarioBuilder;

namespace {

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
    b.code().command(16, {{0, velto::tools::binary(Expr::intVariable(counter), Expr::integer(1),
                                                   velto::tools::Op::AddAssign)}});
    b.code().end();
    return b;
}

std::unique_ptr<VeltoSysApp> makeApp(const std::string& cmdLine)
{
    return std::make_unique<VeltoSysApp>(nullptr, cmdLine.c_str(), zolib2::platform::SW_SHOW, "velto_sys");
}

class VeltoSysAppTest : public testing::Test {
protected:
    void TearDown() override { velto::test::drainWindowMessages(); }

    TempDir dir;
    RecordedMessageBoxes boxes;
};

} // namespace

TEST_F(VeltoSysAppTest, RunsTheScriptToItsEndAndCloses)
{
    std::string path = dir.write("game.xek5", gameFor("velto_sys", 1, 1).build());
    auto app = makeApp("-s " + zolib2::App::buildCommandLine({path}));
    ASSERT_TRUE(app->startUp());
    EXPECT_EQ(app->getScenarioPath(), path);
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
    const Case cases[] = {
        {"velto_sys", 1, 1, true},   {"velto_sys", 1, std::nullopt, true}, // no extension version passes
        {"velto_sys", 1, 0, true},   {"velto_sys", 1, 2, false},
        {"velto_sys", -1, 1, false}, // no compatible version
        {"velto_sys", 2, 1, false},  {"VELTO_SYS", 1, 1, false},
        {"", 1, 1, false},
    };
    for (const Case& c : cases) {
        RecordedMessageBoxes seen;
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
        EXPECT_FALSE(app->startUp()) << "none of these files exists";
        if (c.scenario.empty()) {
            std::string path = app->getScenarioPath();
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
    b.option("SINGLE_APP_MUTEX_NAME", std::string("velto-test-instance"));
    std::string path = dir.write("game.xek5", b.build());
    std::string cmdLine = "-s " + zolib2::App::buildCommandLine({path});
    auto first = makeApp(cmdLine);
    ASSERT_TRUE(first->startUp());
    {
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
    ASSERT_TRUE(app->startUp());
    app->run();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "セーブデータの読み込みに失敗しました。");
    EXPECT_EQ(boxes.boxes()[0].title, "エラー報告");
    EXPECT_TRUE(app->isQuit());
}
