// The file chooser in place of the system's file dialogs: nothing is
// started unless the desktop's chooser was installed, and the desktop's
// programs (here stand-in scripts on a search path of our own) get their
// request as plain arguments and answer through their output and exit code.
#include "baselib/platform/FileChooser.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>

using namespace zolib2::platform;
using velto::test::TempDir;

namespace {

using Outcome = FileChooserAnswer::Outcome;

// A program `name` in the folder that records its arguments, one a line,
// in name + ".args", prints `output` and exits with `status`.
void standIn(const TempDir& dir, const std::string& name, const std::string& output, int status)
{
    // The output goes between single quotes in the script, so it must not contain one itself.
    // printf '%s' adds no line end, so a case that wants one has to include it. "$0" is the
    // script's own path, which puts the .args file beside it, and "$@" in quotes keeps an argument
    // with spaces on one line.
    std::string script = "#!/bin/sh\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                         "printf '%s' '" +
                         output + "'\nexit " + std::to_string(status) + "\n";
    std::string path = dir.write(name, script);
    ::chmod(path.c_str(), 0755);
}

std::vector<std::string> recordedArguments(const TempDir& dir, const std::string& name)
{
    // A program that never ran has no .args file; the stream then fails to open and the list comes
    // back empty.
    std::ifstream in(dir.file(name + ".args"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The request shared by these tests. Its path holds a space and its title holds shell syntax, so
// an argument that was split or expanded on the way would differ from the expected list.
FileChooserRequest saveRequest()
{
    FileChooserRequest request;
    request.save = true;
    // Nothing in it may reach a shell.
    request.title = "ゲームの保存 $(touch hacked) `touch hacked2`; touch hacked3";
    request.initialPath = "/games/my game/default.sdt";
    request.filterName = "ゲーム保存ファイル(*.sdt)";
    request.pattern = "*.sdt";
    request.defaultExtension = "sdt";
    return request;
}

// Sets an environment variable for as long as it lives.
class Environment {
public:
    Environment(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before setenv, because the pointer from getenv may not survive a
        // change to the environment.
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    ~Environment()
    {
        // A variable that was not set before is removed again, not left as an empty string. Nested
        // objects for one name unwind in reverse order, so the outermost restores the original
        // value.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(FileChooser, OnlyAnInstalledChooserIsAsked)
{
    EXPECT_EQ(chooseFile(saveRequest()).outcome, Outcome::Unavailable) << "nothing installed in a test";
    std::vector<std::string> asked;
    // The chooser refers to the local `asked`, so it has to be uninstalled before this test
    // returns.
    FileChooser previous = setFileChooser([&](const FileChooserRequest& request) {
        asked.push_back(request.title);
        return FileChooserAnswer{Outcome::Chosen, "/x/y.sdt"};
    });
    FileChooserAnswer answer = chooseFile(saveRequest());
    setFileChooser(std::move(previous));
    EXPECT_EQ(answer.outcome, Outcome::Chosen);
    EXPECT_EQ(answer.path, "/x/y.sdt");
    EXPECT_EQ(asked, (std::vector<std::string>{saveRequest().title}));
    // Putting `previous` back restores the state with no chooser, so the answer is the same as at
    // the start.
    EXPECT_EQ(chooseFile(saveRequest()).outcome, Outcome::Unavailable);
}

TEST(FileChooser, TheDesktopProgramGetsTheRequestAsArgumentsWithoutAShell)
{
    TempDir dir;
    Environment desktop("XDG_CURRENT_DESKTOP", "GNOME");
    // The line end is taken off the output and ".sdt" is added, since "saved game" has no
    // extension.
    standIn(dir, "zenity", "/games/saved game\n", 0);
    standIn(dir, "kdialog", "/never\n", 0);
    const FileChooserRequest request = saveRequest();
    // The search path is the temporary folder alone, so a real zenity or kdialog on the machine is
    // not found.
    FileChooserAnswer answer = chooseFileOnDesktop(request, dir.path());
    EXPECT_EQ(answer.outcome, Outcome::Chosen);
    EXPECT_EQ(answer.path, "/games/saved game.sdt") << "the default extension, for a name without one";
    const std::vector<std::string> expected = {"--file-selection",
                                               "--title=" + request.title,
                                               "--save",
                                               "--confirm-overwrite",
                                               "--filename=/games/my game/default.sdt",
                                               "--file-filter=ゲーム保存ファイル(*.sdt) | *.sdt"};
    // Compares what the process really received with the list, and the next line compares the list
    // built without starting anything. Both have to change together when an argument does.
    EXPECT_EQ(recordedArguments(dir, "zenity"), expected);
    EXPECT_EQ(zenityArguments(request), expected);
    // These names are relative: a touch run by a shell would have created them in the current
    // folder.
    for (const char* name : {"hacked", "hacked2", "hacked3"})
        EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_FALSE(std::filesystem::exists(dir.file("kdialog.args"))) << "the first program answered";

    // On a KDE desktop its own program comes first.
    Environment kde("XDG_CURRENT_DESKTOP", "KDE");
    // The same request for opening: kdialog prints "/never", and the missing extension stays
    // missing because the file must already exist under its name.
    FileChooserRequest open = request;
    open.save = false;
    answer = chooseFileOnDesktop(open, dir.path());
    EXPECT_EQ(answer.path, "/never") << "no extension is added to a file opened";
    EXPECT_EQ(recordedArguments(dir, "kdialog"),
              (std::vector<std::string>{"--title", request.title, "--getopenfilename",
                                        "/games/my game/default.sdt", "*.sdt|ゲーム保存ファイル(*.sdt)"}));
}

TEST(FileChooser, TheProgramsAnswerIsReadFromItsOutputAndExitCode)
{
    // Exit code 0 with a path is a choice, 0 without output or exit code 1 is a cancel, and 255
    // counts as no answer even though a path was printed. In "/a/.hidden/b" the dot belongs to the
    // folder, so the file name still gets ".sdt".
    struct Case {
        const char* output;
        int status;
        Outcome outcome;
        const char* path;
    };
    const Case cases[] = {
        {"/a/b.sdt\n", 0, Outcome::Chosen, "/a/b.sdt"},
        {"/a/b.sdt\r\n", 0, Outcome::Chosen, "/a/b.sdt"},
        {"/a/.hidden/b\n", 0, Outcome::Chosen, "/a/.hidden/b.sdt"},
        {"", 0, Outcome::Cancelled, ""},
        {"", 1, Outcome::Cancelled, ""},
        // A program that fails (no display, say) leaves the next one to try.
        {"/a/b.sdt\n", 255, Outcome::Unavailable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " / " + std::to_string(c.status));
        // Each case has its own folder with zenity as the only program, so the desktop the test
        // runs on cannot change the result.
        TempDir dir;
        standIn(dir, "zenity", c.output, c.status);
        FileChooserAnswer answer = chooseFileOnDesktop(saveRequest(), dir.path());
        EXPECT_EQ(answer.outcome, c.outcome);
        EXPECT_EQ(answer.path, c.path);
    }
    TempDir dir;
    standIn(dir, "zenity", "", 255);
    standIn(dir, "kdialog", "/k/file.sdt\n", 0);
    // zenity fails with 255 and kdialog answers. The path is the same if the desktop puts kdialog
    // first.
    EXPECT_EQ(chooseFileOnDesktop(saveRequest(), dir.path()).path, "/k/file.sdt");
}

TEST(FileChooser, ProgramsAreFoundOnlyAsExecutableFilesInAbsoluteFolders)
{
    TempDir dir;
    standIn(dir, "zenity", "", 0);
    // Two false matches, both named zenity: a file without the execute bit and a folder. The
    // search must pass over them and go on to the next entry.
    dir.write("plain/zenity", std::string("not executable"));
    std::filesystem::create_directories(dir.file("folder/zenity"));
    const std::string zenity = dir.file("zenity");
    EXPECT_EQ(findProgram("zenity", dir.file("plain") + ":" + dir.file("folder") + "::" + dir.path()),
              zenity);
    // A trailing slash in the entry does not become a double slash in the result.
    EXPECT_EQ(findProgram("zenity", dir.path() + "/"), zenity);
    EXPECT_EQ(findProgram("zenity", dir.file("plain")), "");
    // From "plain" this name would lead to the executable one level up, so a program name with a
    // path in it finds nothing.
    EXPECT_EQ(findProgram("../zenity", dir.file("plain")), "");
    // Relative and empty entries would run whatever lies in the current folder.
    std::filesystem::path here = std::filesystem::current_path();
    // The current folder now holds an executable zenity, so an empty result shows that the entries
    // were skipped and not merely searched in vain. The old folder is restored before the
    // temporary one goes away.
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(findProgram("zenity", ":.:"), "");
    std::filesystem::current_path(here);
    EXPECT_EQ(chooseFileOnDesktop(saveRequest(), dir.file("plain")).outcome, Outcome::Unavailable);
}
