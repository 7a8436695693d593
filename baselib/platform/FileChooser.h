// Asks the player for a file to save to or load from, in place of the
// system's file dialogs. The program installs the desktop's chooser at
// start-up; until then (and so in every test) no chooser is available and
// nothing is started.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zolib2::platform {

struct FileChooserRequest {
    // Saving asks before replacing a file; opening takes only files that exist.
    bool save = false;
    // UTF-8.
    std::string title;
    // The file proposed, a full native path.
    std::string initialPath;
    // UTF-8, for example "Saved games (*.sdt)", and the pattern it stands for.
    std::string filterName;
    std::string pattern;
    // Without the dot; when saving, given to a chosen name that has none.
    std::string defaultExtension;
};

struct FileChooserAnswer {
    enum Outcome { Chosen, Cancelled, Unavailable };
    Outcome outcome = Unavailable;
    // The chosen file's native path, when chosen.
    std::string path;
};

using FileChooser = std::function<FileChooserAnswer(const FileChooserRequest&)>;

// Asks the installed chooser; Unavailable without one. Blocks until the
// player has answered.
FileChooserAnswer chooseFile(const FileChooserRequest& request);

// Installs a chooser; returns the previous one. An empty one leaves none.
FileChooser setFileChooser(FileChooser chooser);

// Installs the desktop's chooser: zenity or kdialog found on PATH.
void installDesktopFileChooser();

// The desktop's chooser with the programs looked for in the folders of
// `searchPath` (":"-separated, as PATH; empty entries are not the current
// folder here). Each program is started without a shell, its answer read
// from a pipe; Unavailable when none is there or none could answer.
FileChooserAnswer chooseFileOnDesktop(const FileChooserRequest& request, const std::string& searchPath);

// The full path of an executable regular file `name` in one of the folders
// of `searchPath`, or empty.
std::string findProgram(const std::string& name, const std::string& searchPath);

// What each program is given, its own path not included.
std::vector<std::string> zenityArguments(const FileChooserRequest& request);
std::vector<std::string> kdialogArguments(const FileChooserRequest& request);

} // namespace zolib2::platform
