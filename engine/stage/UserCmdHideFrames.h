// The player's "HideFrames": hides the frames to show the picture, holds
// the engine and shows the click-wait window until the player clicks; the
// frames then come back unless the script still has them hidden.
#pragma once

#include "engine/script/UserCmd.h"
#include "engine/stage/ClickWaitWindowListener.h"
#include "engine/stage/FrameHiderNotify.h"

#include <memory>

namespace zolib2 {
class Component;
} // namespace zolib2

namespace qor {

class ClickWaitWindow;
class FrameHider;
class PauseState;

class UserCmdHideFrames : public UserCmd, public FrameHiderNotify, public ClickWaitWindowListener {
public:
    // None is owned; parent is the area the click-wait window covers.
    UserCmdHideFrames(FrameHider* hider, zolib2::Component* parent, PauseState* pauseState);
    ~UserCmdHideFrames() override;

    const char* displayName() const override;
    const char* name() const override { return "HideFrames"; }

    void onFramesHidden(FrameHider* hider) override;
    void onFramesShown(FrameHider* hider) override;
    void onClickWaitWindowClosed(ClickWaitWindow* window) override;

    // Null until the first run; kept from then on.
    ClickWaitWindow* getWindow() const { return window_.get(); }

protected:
    void run() override;

private:
    void done();

    FrameHider* hider_;
    zolib2::Component* parent_;
    PauseState* pauseState_;
    bool hidingPending_ = false;
    bool showingPending_ = false;
    std::unique_ptr<ClickWaitWindow> window_;
};

} // namespace qor
