/*
 * Supplies the question and the action for starting over; the inherited run and box handling call
 * confirmed only after a yes, and the command finishes as Done once resetGame has returned.
 */
#include "engine/script/UserCmdRestart.h"

#include "engine/script/ContextManager.h"

namespace qor {

UserCmdRestart::UserCmdRestart(ContextManager* contexts, MessageBoxFactory* factory)
    // "ゲームを最初からやり直します。\nよろしいですか？"
    : UserCmdConfirm(
          factory,
          "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8d\xc5\x8f\x89\x82\xa9\x82\xe7\x82\xe2\x82\xe8\x92\xbc"
          "\x82\xb5\x82\xdc\x82\xb7\x81\x42\n\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9"
          "\x81\x48"),
      contexts_(contexts)
{
}

const char* UserCmdRestart::displayName() const
{
    return "\x8d\xc5\x8f\x89\x82\xa9\x82\xe7\x8e\x6e\x82\xdf\x82\xe9"; // "最初から始める"
}

void UserCmdRestart::confirmed()
{
    contexts_->resetGame();
}

} // namespace qor
