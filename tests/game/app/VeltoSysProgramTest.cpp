// The real program, started as a shell starts it: arguments arrive split.
#include "tests/support/TempDir.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using velto::test::TempDir;
using velto::tools::ScenarioBuilder;

struct Outcome {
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
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.push_back(*e);
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Outcome run;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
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
    const std::string save = dir.file("ゲーム/セーブめ");
    Outcome run = runProgram({"-s", scenario, "--load", save, "-x"}, dir.file("errors.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("シナリオファイルオープンエラー"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("セーブデータの読み込みに失敗しました。"), std::string::npos)
        << "the save given after the scenario was taken: " << run.errors;
}

} // namespace
