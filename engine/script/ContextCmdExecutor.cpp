/*
 * Carries out the script commands that save, load and branch on context files. The table leads
 * from a command number to its handler, which reads its own parameters from the reader and closes
 * with finishCommand(true), directly or through setGroupCommand. Saves, loads and jumps wait until
 * the list has been read to its end, since a jump or a load moves the position the list is read
 * from. A failed save or load does not stop the script.
 */
#include "engine/script/ContextCmdExecutor.h"

#include "baselib/platform/CodePage.h"
#include "engine/script/ContextManager.h"
#include "engine/script/ContextSummarizerChapter.h"
#include "engine/script/UserCmd.h"
#include "engine/script/UserCmdEnabled.h"
#include "engine/script/UserCmdManager.h"

#include <cstdio>

namespace qor {

// The row with the null handler ends the table; new commands go above it.
const ContextCmdExecutor::Command ContextCmdExecutor::commandTable[] = {
    {64, false, &ContextCmdExecutor::saveCommand},
    {65, false, &ContextCmdExecutor::enableSavingCommand},
    {66, false, &ContextCmdExecutor::loadCommand},
    {67, false, &ContextCmdExecutor::enableLoadingCommand},
    {68, false, &ContextCmdExecutor::chapterCommand},
    {69, false, &ContextCmdExecutor::saveSystemContextCommand},
    {70, false, &ContextCmdExecutor::branchOnSaveFileCommand},
    {0, false, nullptr},
};

ContextCmdExecutor::ContextCmdExecutor(UserCmdManager* commands, ContextManager* contexts,
                                       ContextSummarizerChapter* chapter, UserCmdEnabled* saveGroup,
                                       UserCmdEnabled* loadGroup)
    : commands_(commands), contexts_(contexts), chapter_(chapter), saveGroup_(saveGroup),
      loadGroup_(loadGroup)
{
}

void ContextCmdExecutor::runScreen(const char* name)
{
    // An unknown name gives a null pointer, and then no screen opens.
    if (std::shared_ptr<UserCmd> command = commands_->find(name))
        command->executeForced(nullptr);
}

bool ContextCmdExecutor::resolve(const FileChoice& file, bool useName, int code, const char* consequence,
                                 std::string& path) const
{
    // Only the choice picked by useName is tried: a refused name does not fall back to the slot.
    if (useName ? contexts_->makeFullPath(path, file.name) : contexts_->makeSlotPath(path, file.slot))
        return true;
    // The name is held in code page 932 and has to be converted before it goes into the UTF-8
    // message.
    if (useName)
        std::fprintf(stderr, "velto: script command %d: \"%s\" is not a file name in the save folder; %s\n",
                     code, zolib2::platform::cp932ToUtf8(file.name).c_str(), consequence);
    else
        std::fprintf(stderr, "velto: script command %d: slot %d has no file in the save folder; %s\n", code,
                     file.slot, consequence);
    return false;
}

void ContextCmdExecutor::jumpTo(int target)
{
    // Tested before the cast, which would turn -1 into position 4294967295.
    if (target != -1)
        reader_->jump(static_cast<std::uint32_t>(target));
}

// A name wins over a slot, whichever came first in the list. With no name and slot -1, given or
// left at its default, the player's save screen opens instead, and the jump target is then not
// used.
void ContextCmdExecutor::saveCommand()
{
    FileChoice file;
    int target = -1;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            file.slot = reader_->readInt();
            break;
        case 1:
            reader_->readString(file.name);
            file.hasName = true;
            break;
        case 3:
            target = reader_->readInt();
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    std::string path;
    // The jump is taken only after a successful save. Slot 5 with target 200 writes save05.sdt and
    // goes on at 200; if the name is refused or the save fails, the script goes on behind this
    // command.
    if (!file.hasName && file.slot == -1)
        runScreen("Save");
    else if (resolve(file, file.hasName, 64, "nothing is saved", path) && contexts_->saveGame(path))
        jumpTo(target);
    finishCommand(true);
}

// Chooses between name, slot and screen as saveCommand does, but has no jump target: after a
// successful load the script position comes from the loaded state.
void ContextCmdExecutor::loadCommand()
{
    FileChoice file;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            file.slot = reader_->readInt();
            break;
        case 1:
            reader_->readString(file.name);
            file.hasName = true;
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    // A load replaces the code position: every parameter is read first.
    std::string path;
    if (!file.hasName && file.slot == -1)
        runScreen("Load");
    else if (resolve(file, file.hasName, 66, "nothing is loaded", path))
        contexts_->loadGame(path);
    finishCommand(true);
}

// Serves commands 65 and 67, which differ only in the group. The value is applied as soon as it is
// read, so with a repeated id 0 the last one stands, and a list without it leaves the group as it
// was.
void ContextCmdExecutor::setGroupCommand(UserCmdEnabled& group)
{
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            group.setAll(reader_->readBool());
        else
            reader_->skipParamValue();
    }
    finishCommand(true);
}

void ContextCmdExecutor::enableSavingCommand()
{
    setGroupCommand(*saveGroup_);
}

void ContextCmdExecutor::enableLoadingCommand()
{
    setGroupCommand(*loadGroup_);
}

void ContextCmdExecutor::chapterCommand()
{
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        // A list without id 0 keeps the chapter text set before.
        if (id == 0) {
            std::string text;
            reader_->readString(text);
            chapter_->setText(text);
        } else {
            reader_->skipParamValue();
        }
    }
    finishCommand(true);
}

void ContextCmdExecutor::saveSystemContextCommand()
{
    int target = -1;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        if (id == 0)
            target = reader_->readInt();
        else
            reader_->skipParamValue();
    }
    // A failed save takes no jump, which is how a script can tell the two outcomes apart.
    if (contexts_->saveSystemContext())
        jumpTo(target);
    finishCommand(true);
}

void ContextCmdExecutor::branchOnSaveFileCommand()
{
    FileChoice file;
    int readable = -1, unreadable = -1;
    for (int id = reader_->readParamId(); id != -1; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            readable = reader_->readInt();
            break;
        case 1:
            unreadable = reader_->readInt();
            break;
        case 2:
            file.slot = reader_->readInt();
            file.hasSlot = true;
            // Both slot and name may be given, and nameLast follows the later one: slot 3 and then
            // a name tests the name, the reverse order tests save03.sdt.
            file.nameLast = false;
            break;
        case 3:
            reader_->readString(file.name);
            file.hasName = true;
            file.nameLast = true;
            break;
        default:
            reader_->skipParamValue();
            break;
        }
    }
    // With neither a slot nor a name there is nothing to test, so not even the unreadable target
    // is taken. hasSlot is asked rather than the slot's value, so a slot given as -1 still counts
    // as given.
    if (file.hasName || file.hasSlot) {
        std::string path;
        // Readable means that the header and the summary table can be parsed. The records behind
        // them are not tried, so a later load may still refuse the file.
        bool found = resolve(file, file.nameLast, 70, "it counts as unreadable", path) &&
                     contexts_->readFileSummary(path) != nullptr;
        jumpTo(found ? readable : unreadable);
    }
    finishCommand(true);
}

} // namespace qor
