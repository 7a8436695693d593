#include "engine/stage/UserCmdHideFrames.h"

#include "engine/script/PauseState.h"
#include "engine/stage/ClickWaitWindow.h"
#include "engine/stage/FrameHider.h"

namespace qor {

UserCmdHideFrames::UserCmdHideFrames(FrameHider* hider, zolib2::Component* parent, PauseState* pauseState)
    : hider_(hider), parent_(parent), pauseState_(pauseState)
{
}

UserCmdHideFrames::~UserCmdHideFrames() = default;

const char* UserCmdHideFrames::displayName() const
{
    return "\x98\x67\x82\xf0\x88\xea\x8e\x9e\x89\x42\x82\xb7"; // "枠を一時隠す"
}

void UserCmdHideFrames::run()
{
    hidingPending_ = true;
    if (!hider_->hide(this, false))
        hidingPending_ = false;
    if (!window_)
        window_ = std::make_unique<ClickWaitWindow>(this);
    window_->showIn(parent_);
    // A hider without a transition has already told us, before the window
    // was in place; a slower one starts it from onFramesHidden.
    if (!hidingPending_)
        window_->start();
    pauseState_->pause();
}

void UserCmdHideFrames::onFramesHidden(FrameHider*)
{
    if (!hidingPending_)
        return;
    hidingPending_ = false;
    if (window_ && window_->getParent())
        window_->start();
}

void UserCmdHideFrames::onClickWaitWindowClosed(ClickWaitWindow* window)
{
    if (window != window_.get())
        return;
    showingPending_ = true;
    // Unchanged: the script still has the frames hidden.
    if (!hider_->show(this, false))
        done();
}

void UserCmdHideFrames::onFramesShown(FrameHider*)
{
    done();
}

void UserCmdHideFrames::done()
{
    if (!showingPending_)
        return;
    showingPending_ = false;
    pauseState_->resume();
    finish(Done);
}

} // namespace qor
