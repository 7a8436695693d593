// Told when the player has closed the click-wait window.
#pragma once

namespace qor {

class ClickWaitWindow;

class ClickWaitWindowListener {
public:
    virtual ~ClickWaitWindowListener() = default;
    virtual void onClickWaitWindowClosed(ClickWaitWindow* window) = 0;
};

} // namespace qor
