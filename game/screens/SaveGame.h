// What the save screens and the quick commands share: the quick file's
// name, and a save that carries the comment typed for it and tells whether
// an earlier save at that place is left as it was.
#pragma once

#include <string>
#include <string_view>

namespace qor {
class ContextManager;
class XekReader;
} // namespace qor

namespace velto {

inline constexpr const char* DefaultQuickSaveFileName = "quick.sdt";

// The scenario's "QUICK_SAVELOAD_FILENAME" (code page 932), the default
// without a reader or a value. The slot screen's quick button and the quick
// commands both take it from here, so they always use the same file.
std::string quickSaveFileName(const qor::XekReader* reader);

struct SaveResult {
    bool saved = false;
    // A file was there before the save: a failed save leaves it untouched.
    bool kept = false;
};

// The comment goes into the "comment" summarizer just before the game is
// written to path (a native path; empty for a name that could not be made).
SaveResult saveGameWithComment(qor::ContextManager& contexts, const std::string& path,
                               const std::string& comment);

// `failure` (UTF-8), and after a failed save that kept an earlier file a
// line saying so; code page 932, for the game's message box.
std::string saveFailureText(std::string_view failure, const SaveResult& result);

} // namespace velto
