// The one place where names written on Windows (code page 932, '\'
// separators, any letter case) become paths of this file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zolib2::platform {

// Resolves a name taken from game data (scenario, archive, save or settings)
// against `base`, a native folder path. The name is cut at its first NUL,
// converted from code page 932 and split at '\' and '/'; each component that
// does not exist as written is matched case-insensitively against the
// folder's entries. Components that match nothing are kept as written, so the
// result can name a file about to be created. Absolute names, drive letters
// and ".." that would leave `base` are refused (nullopt).
std::optional<std::string> resolveGameFile(const std::string& base, std::string_view name);

// The same conversion and case matching for a path the program itself put
// together (already native, UTF-8, possibly absolute); nothing is refused.
std::string resolveNativePath(const std::string& path);

// Joins a folder and a file name with exactly one '/'.
std::string joinPath(const std::string& folder, const std::string& name);

} // namespace zolib2::platform
