/*
 * Picks the quick save's file name, saves with a comment, and words the message for a failed save.
 */
#include "game/screens/SaveGame.h"

#include "baselib/platform/CodePage.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerComment.h"
#include "engine/script/XekReader.h"

#include <filesystem>

namespace velto {

std::string quickSaveFileName(const qor::XekReader* reader)
{
    const std::string* name = reader ? reader->getOptionString("QUICK_SAVELOAD_FILENAME", nullptr) : nullptr;
    return name && !name->empty() ? *name : DefaultQuickSaveFileName;
}

SaveResult saveGameWithComment(qor::ContextManager& contexts, const std::string& path,
                               const std::string& comment)
{
    SaveResult result;
    if (path.empty())
        return result;
    // Asked before saving, as afterwards the new file itself would be found. With the error code a
    // failed check counts as false instead of throwing.
    std::error_code error;
    result.kept = std::filesystem::exists(path, error);
    // Without such a summarizer the game is still saved, only the comment is not passed on.
    if (auto* summarizer = dynamic_cast<qor::ContextSummarizerComment*>(contexts.findSummarizer("comment")))
        summarizer->setText(comment);
    result.saved = contexts.saveGame(path);
    return result;
}

std::string saveFailureText(std::string_view failure, const SaveResult& result)
{
    std::string text(failure);
    if (result.kept)
        text += "\n以前のセーブデータはそのまま残っています。";
    // Joined as UTF-8 and converted once at the end.
    return zolib2::platform::utf8ToCp932(text);
}

} // namespace velto
