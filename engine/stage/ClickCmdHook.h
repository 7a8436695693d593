// Follows the script's click waits, for features that act on them (the
// auto-click clicks by itself once the wait began).
#pragma once

namespace qor {

class ClickCmdHook {
public:
    // A wait began and its mark is shown.
    virtual void clickWaitBegan() = 0;
    // The wait is over: a click, Enter, the player's skip or an abort.
    virtual void clickWaitEnded() = 0;

protected:
    // Hooks are never deleted through this interface.
    ~ClickCmdHook() = default;
};

} // namespace qor
