// Where per-user state that lived in the registry or in named kernel
// objects is kept here, and how names from game data become safe file names.
#pragma once

#include <string>
#include <string_view>

namespace zolib2::platform {

// $XDG_CONFIG_HOME/velto, or ~/.config/velto when it is unset or relative.
std::string userConfigFolder();

// $XDG_DATA_HOME/velto, or ~/.local/share/velto when it is unset or relative:
// where saves go when the game's own folder cannot be written.
std::string userDataFolder();

// Whether a file can be created in the folder, found by creating and
// removing one (permission bits alone say nothing for root or read-only
// mounts).
bool isFolderWritable(const std::string& path);

// One file name for any byte string: ASCII letters, digits, '-' and '_' stay
// (letters folded to lower case when `foldCase`, as registry names ignore
// case); every other byte, and both bytes of a code page 932 character,
// become %XX. So no name holds a separator, starts with a dot or is empty.
// Names longer than 200 bytes are cut and end in a hash of the whole name.
std::string safeFileName(std::string_view name, bool foldCase);

// Makes a folder and its parents; true when it exists afterwards.
bool makeFolders(const std::string& path);

} // namespace zolib2::platform

namespace zolib2::platform {

// The running program's full path; empty when it cannot be found.
std::string executablePath();

} // namespace zolib2::platform
