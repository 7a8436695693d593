// Replaces a file so that a reader sees either the old contents or the new,
// never a part: saves and settings must survive a crash or a full disk.
#pragma once

#include <cstddef>
#include <string>

namespace zolib2::platform {

// Writes to a temporary file in the same folder, flushes it to the disk and
// renames it over `path`. On failure the old file is untouched, the
// temporary file is removed and `error` (when given) says why.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error = nullptr);

} // namespace zolib2::platform
