/*
 * Runs a desktop dialog program and turns its exit code and printed path into an answer. A request
 * goes from chooseFile to the installed function, which for the desktop tries zenity and kdialog
 * in turn. For each one, findProgram locates the executable, an argument builder translates the
 * request, runProgram collects the output and answerOf interprets it. An Unavailable outcome moves
 * on to the next program, while a choice or a cancellation ends the search. The installed chooser
 * is the one piece of state kept between calls.
 */
#include "baselib/platform/FileChooser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace zolib2::platform {
namespace {

FileChooser& installed()
{
    static FileChooser current;
    return current;
}

// A path is one line; anything longer than this is not an answer.
constexpr std::size_t MaxOutput = 64 * 1024;

struct ProgramRun {
    bool started = false;
    // The exit code; -1 when the program was killed.
    int status = -1;
    std::string output;
};

// Started without a shell: the title and the paths reach the program as
// arguments, never as words to be split or expanded.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child, except for the copy that adddup2 makes
    // as its standard output.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn finds the end of the arguments by this null. The pointers refer to the caller's
    // strings, which outlive the call.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end must be closed before reading starts, or read would never see the end
    // of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return run;
    }
    run.started = true;

    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means that the last write end was closed; an error other than EINTR also ends the
        // reading.
        if (n <= 0)
            break;
        // Read to the end all the same, so the program never blocks on a full pipe.
        if (run.output.size() < MaxOutput)
            run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    // Collects the child so that it does not remain a zombie. If waiting fails, status stays -1,
    // which answerOf reports as Unavailable.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return run;
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// The outcome starts as Unavailable, so an early return that leaves it alone makes
// chooseFileOnDesktop try the next program. Exit code 1 counts as the player cancelling, other
// non-zero codes as a program that could not answer.
FileChooserAnswer answerOf(const ProgramRun& run, const FileChooserRequest& request)
{
    FileChooserAnswer answer;
    // Output that reached the limit may have been cut short, so no path is taken from it.
    if (!run.started || run.output.size() >= MaxOutput)
        return answer;
    if (run.status == 1) {
        answer.outcome = FileChooserAnswer::Cancelled;
        return answer;
    }
    if (run.status != 0)
        return answer;
    // Without a newline, find gives npos and substr takes the whole output.
    std::string path = run.output.substr(0, run.output.find('\n'));
    if (!path.empty() && path.back() == '\r')
        path.pop_back();
    if (path.empty()) {
        answer.outcome = FileChooserAnswer::Cancelled;
        return answer;
    }
    if (request.save && !request.defaultExtension.empty()) {
        std::size_t slash = path.rfind('/');
        // Looks for the dot in the last path component only: "/tmp/a.b/game" with extension "sdt"
        // becomes "/tmp/a.b/game.sdt". The view points into path and must not be used once path is
        // changed.
        std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
        if (name.find('.') == std::string_view::npos)
            path += "." + request.defaultExtension;
    }
    answer.outcome = FileChooserAnswer::Chosen;
    answer.path = std::move(path);
    return answer;
}

bool onKdeDesktop()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // A substring search, because the variable may hold several names separated by colons.
    return desktop && std::strstr(desktop, "KDE");
}

} // namespace

FileChooserAnswer chooseFile(const FileChooserRequest& request)
{
    if (const FileChooser& chooser = installed())
        return chooser(request);
    return {};
}

FileChooser setFileChooser(FileChooser chooser)
{
    // Moves the old chooser out before the slot is overwritten, so a caller can put it back later.
    FileChooser previous = std::move(installed());
    installed() = std::move(chooser);
    return previous;
}

void installDesktopFileChooser()
{
    setFileChooser([](const FileChooserRequest& request) {
        // PATH is read at each request, not at installation. When unset it becomes an empty
        // string, in which findProgram finds nothing.
        const char* path = std::getenv("PATH");
        return chooseFileOnDesktop(request, path ? path : "");
    });
}

std::string findProgram(const std::string& name, const std::string& searchPath)
{
    // A slash in the name could lead out of the folder being searched.
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    std::size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop. For "/bin:/usr/bin" (13
    // characters) start goes 0, 5, 14.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos)
            end = searchPath.size();
        std::string folder = searchPath.substr(start, end - start);
        start = end + 1;
        // An empty entry or a relative one would run whatever lies in the current folder.
        if (folder.empty() || folder[0] != '/')
            continue;
        std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
        struct stat info;
        // The regular-file test is needed because X_OK also succeeds for a folder that may be
        // entered.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::vector<std::string> zenityArguments(const FileChooserRequest& request)
{
    // The title shares one argument with its option, so a title beginning with a dash is not read
    // as another option.
    std::vector<std::string> arguments{"--file-selection", "--title=" + request.title};
    if (request.save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }
    if (!request.initialPath.empty())
        arguments.push_back("--filename=" + request.initialPath);
    if (!request.pattern.empty())
        arguments.push_back("--file-filter=" + request.filterName + " | " + request.pattern);
    return arguments;
}

std::vector<std::string> kdialogArguments(const FileChooserRequest& request)
{
    // The start path is positional and the filter comes after it, so "." holds the place when no
    // path is proposed.
    std::vector<std::string> arguments{"--title", request.title,
                                       request.save ? "--getsavefilename" : "--getopenfilename",
                                       request.initialPath.empty() ? "." : request.initialPath};
    // Pattern first, the reverse of zenity's order: "*.sdt|Saved games (*.sdt)".
    if (!request.pattern.empty())
        arguments.push_back(request.pattern + "|" + request.filterName);
    return arguments;
}

FileChooserAnswer chooseFileOnDesktop(const FileChooserRequest& request, const std::string& searchPath)
{
    using Arguments = std::vector<std::string> (*)(const FileChooserRequest&);
    std::pair<const char*, Arguments> programs[] = {{"zenity", zenityArguments},
                                                    {"kdialog", kdialogArguments}};
    if (onKdeDesktop())
        std::swap(programs[0], programs[1]);
    for (const auto& [name, arguments] : programs) {
        std::string program = findProgram(name, searchPath);
        if (program.empty())
            continue;
        FileChooserAnswer answer = answerOf(runProgram(program, arguments(request)), request);
        // Cancelled is returned as well; otherwise the player would face a second dialog after
        // closing the first.
        if (answer.outcome != FileChooserAnswer::Unavailable)
            return answer;
    }
    return {};
}

} // namespace zolib2::platform
