// The real program, started as a shell starts it: arguments arrive split.
#include "baselib/app/RegistryKey.h"
#include "game/app/EnvBottomType.h"
#include "tests/support/TempDir.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves the declaration of this variable to the program. It has to stand outside the
// unnamed namespace, or it would name a different variable.
extern char** environ;

namespace {

using velto::test::TempDir;
using velto::tools::Expr;
using velto::tools::ScenarioBuilder;

struct Outcome {
    // Stays -1 when the program could not be started or was ended by a signal; a normal exit gives
    // 0 to 255.
    int exitCode = -1;
    std::string errors;
};

// Runs velto_sys with these arguments and no display, so that message boxes
// go to standard error.
Outcome runProgram(const std::vector<std::string>& args, const std::string& errorFile)
{
    std::vector<char*> argv;
    std::string program = VELTO_SYS_PATH;
    argv.push_back(program.data());
    // posix_spawn wants pointers to writable characters, so the arguments are copied. argv points
    // into these strings and into `program`, so none of them may change or go away before the
    // spawn.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    // The comparison includes the equals sign, so a variable whose name merely begins with DISPLAY
    // is kept.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.push_back(*e);
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is standard error. O_TRUNC empties the file first, so a test can use one file
    // for several runs without reading old messages.
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome run;
    // Returns an error number instead of setting errno, and takes the program's path as it is,
    // without searching PATH.
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    // Waits for the program to end, so the error file is complete when it is read below.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    return run;
}

TEST(VeltoSysProgram, TakesJapaneseArgumentsAsTheShellSplitThem)
{
    ScenarioBuilder b;
    b.option("WINDOW_WIDTH", 320);
    b.option("WINDOW_HEIGHT", 240);
    b.option("CODE_CMD_SYSTEM_NAME", std::string("velto_sys"));
    b.option("CODE_CMD_COMPATIBLE_VER", 1);
    b.code().end();
    TempDir dir;
    // The last bytes of ト (E3 83 88) and め (E3 82 81) are code page 932
    // lead bytes: split again as one line, each would swallow what follows.
    const std::string scenario = dir.write("ゲーム/テスト", b.build());
    // This file is never created. The load failure is the sign that the name arrived as an
    // argument of its own, and "-x" after it gives its last byte something to swallow if the
    // arguments were split again.
    const std::string save = dir.file("ゲーム/セーブめ");
    Outcome run = runProgram({"-s", scenario, "--load", save, "-x"}, dir.file("errors.txt"));
    // A failed load does not count as a failed run: the script still plays to its end.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("シナリオファイルオープンエラー"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("セーブデータの読み込みに失敗しました。"), std::string::npos)
        << "the save given after the scenario was taken: " << run.errors;
}

TEST(VeltoSysProgram, PlaysAGameHeadlessAndWritesItsSystemContextAndSettings)
{
    TempDir dir;
    const std::string registry =
        "Software\\VeltoTest\\" + std::filesystem::path(dir.path()).filename().string();
    ScenarioBuilder b;
    b.option("TITLE", std::string("Program"));
    b.option("CODE_CMD_SYSTEM_NAME", std::string("velto_sys"));
    b.option("CODE_CMD_COMPATIBLE_VER", 1);
    b.option("REGISTRY", registry);
    b.option("SYSTEM_CONTEXT_FILE", std::string("progress.sdt"));
    int score = b.intVariable("score");
    // `clears` and `title` are system variables and `score` is not, so a fresh start should find
    // the first two and lose the third.
    int clears = b.intVariable("clears", true);
    int title = b.stringVariable("title", true);
    auto assign = [&](Expr variable, Expr value, velto::tools::Op op) {
        b.code().command(16, {{0, velto::tools::binary(variable, value, op)}});
    };
    b.code().label("start");
    // The steps give score = 10, then clears = 10, then clears = 10 + 5 = 15, the value expected
    // below.
    assign(Expr::intVariable(score), Expr::integer(10), velto::tools::Op::Assign);
    assign(Expr::intVariable(clears), Expr::intVariable(score), velto::tools::Op::Assign);
    assign(Expr::intVariable(clears), Expr::integer(5), velto::tools::Op::AddAssign);
    assign(Expr::stringVariable(title), Expr::string("\x8a\xae"), velto::tools::Op::AssignString); // "完"
    b.code().command(69); // the script saves the system context itself
    // The program runs on the real clock, so the wait is kept short.
    b.code().command(56, {{0, Expr::integer(20)}});
    b.code().end();
    const std::string scenario = dir.write("game.xek5", b.build());

    Outcome run = runProgram({"-s", scenario}, dir.file("errors.txt"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors.find("velto:"), std::string::npos) << run.errors;

    ASSERT_TRUE(std::filesystem::exists(dir.file("progress.sdt")));
    // A second environment in the test process opens the same scenario and reads the context file
    // as the next start would. The numbers the builder returned still identify the variables
    // there.
    qor::EnvBottomType next;
    ASSERT_TRUE(next.openScenario(scenario));
    ASSERT_TRUE(next.init());
    EXPECT_EQ(next.variableManager->getInt(clears), 15);
    EXPECT_EQ(next.variableManager->getInt(score), 0) << "game variables are not kept in the system context";
    std::string text;
    next.variableManager->getString(text, title);
    EXPECT_EQ(text, "\x8a\xae");
    zolib2::RegistryKey key;
    std::uint32_t slot = 0;
    ASSERT_TRUE(key.open(registry));
    EXPECT_TRUE(key.queryDword("LastSaveSlotId", &slot));
    EXPECT_EQ(slot, 0xFFFFFFFFu) << "no slot used";
}

TEST(VeltoSysProgram, AMissingOrBrokenScenarioIsNamedAndTheExitCodeIsNotZero)
{
    TempDir dir;
    const std::string broken = dir.write("broken.xek5", std::string("XEK5 but nothing after it"));
    // A file that has the right first letters but breaks off is reported just like one that does
    // not exist, with its path in brackets.
    for (const std::string& scenario : {dir.file("missing.xek5"), broken}) {
        Outcome run = runProgram({"-s", scenario}, dir.file("errors.txt"));
        EXPECT_NE(run.exitCode, 0) << scenario;
        EXPECT_NE(run.errors.find("シナリオファイルオープンエラー\n[" + scenario + "]"), std::string::npos)
            << run.errors;
    }
}

} // namespace
