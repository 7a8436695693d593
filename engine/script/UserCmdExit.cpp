/*
 * Supplies the question and the action for leaving the program; the base class shows the box,
 * calls confirmed only after a yes, and finishes the command once destroy has returned.
 */
#include "engine/script/UserCmdExit.h"

#include "baselib/app/Window.h"

namespace qor {

UserCmdExit::UserCmdExit(zolib2::Window* mainWindow, MessageBoxFactory* factory)
    // "プログラムを終了します。\nよろしいですか？"
    : UserCmdConfirm(factory,
                     "\x83\x76\x83\x8d\x83\x4f\x83\x89\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc"
                     "\x82\xb7\x81\x42\n\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48"),
      mainWindow_(mainWindow)
{
}

const char* UserCmdExit::displayName() const
{
    return "\x83\x51\x81\x5b\x83\x80\x82\xcc\x8f\x49\x97\xb9"; // "ゲームの終了"
}

void UserCmdExit::confirmed()
{
    mainWindow_->destroy();
}

} // namespace qor
