// Commands 64-70: the script's own saves and loads (to a slot or a named
// file in the save folder, or through the player's save and load screens),
// the enable groups of the player's save and load commands, the chapter
// shown in the slot summaries, the system context file, and a branch on
// whether a save file can be read.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

#include <string>

namespace qor {

class ContextManager;
class ContextSummarizerChapter;
class UserCmdEnabled;
class UserCmdManager;

class ContextCmdExecutor : public CodeCmdExecutorImpl<ContextCmdExecutor> {
public:
    static const Command commandTable[];

    ContextCmdExecutor(UserCmdManager* commands, ContextManager* contexts, ContextSummarizerChapter* chapter,
                       UserCmdEnabled* saveGroup, UserCmdEnabled* loadGroup);

private:
    // The slot and file-name parameters of a command.
    struct FileChoice {
        int slot = -1;
        bool hasSlot = false;
        bool hasName = false;
        std::string name; // code page 932
        // The one that came last (command 70 takes it).
        bool nameLast = false;
    };

    void saveCommand();
    void enableSavingCommand();
    void loadCommand();
    void enableLoadingCommand();
    void chapterCommand();
    void saveSystemContextCommand();
    void branchOnSaveFileCommand();

    // Runs the named screen command even while its group is disabled.
    void runScreen(const char* name);
    // The file's full path; false, with the reason and `consequence` on
    // stderr, for a name that is no plain file name in the save folder.
    bool resolve(const FileChoice& file, bool useName, int code, const char* consequence,
                 std::string& path) const;
    void setGroupCommand(UserCmdEnabled& group);
    // A target of -1 means none.
    void jumpTo(int target);

    UserCmdManager* commands_;
    ContextManager* contexts_;
    ContextSummarizerChapter* chapter_;
    UserCmdEnabled* saveGroup_;
    UserCmdEnabled* loadGroup_;
};

} // namespace qor
