/*
 * Turns one generic save or load request into a more specific command, looked up by name in the
 * manager. Both commands share one helper and finish without waiting for what they sent.
 */
#include "engine/script/UserCmdDefaultSaveLoad.h"

#include "engine/script/UserCmdManager.h"

namespace qor {

namespace {

void sendByMethod(int method, UserCmdManager& manager, const char* list, const char* quick)
{
    // The null sender means nobody is told when the sent command ends. The result of send is not
    // looked at, so the caller finishes as Done even when the target refuses.
    if (method == 0)
        manager.send(list, nullptr);
    else if (method == 1)
        manager.send(quick, nullptr);
}

} // namespace

const char* UserCmdDefaultSave::displayName() const
{
    return "\x95\xfb\x8e\xae\x91\x49\x91\xf0\x8c\x5e\x83\x5a\x81\x5b\x83\x75"; // "方式選択型セーブ"
}

void UserCmdDefaultSave::run()
{
    sendByMethod(*method_, *manager_, "Save", "QuickSave");
    finish(Done);
}

const char* UserCmdDefaultLoad::displayName() const
{
    return "\x95\xfb\x8e\xae\x91\x49\x91\xf0\x8c\x5e\x83\x8d\x81\x5b\x83\x68"; // "方式選択型ロード"
}

void UserCmdDefaultLoad::run()
{
    sendByMethod(*method_, *manager_, "Load", "QuickLoad");
    finish(Done);
}

} // namespace qor
