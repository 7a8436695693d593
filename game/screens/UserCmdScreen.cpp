#include "game/screens/UserCmdScreen.h"

#include "engine/script/PauseState.h"
#include "game/screens/ScreenWindow.h"

namespace velto {

UserCmdScreen::UserCmdScreen(zolib2::Component* parent, qor::PauseState* pause, PauseAt pauseAt)
    : parent_(parent), pause_(pause), pauseAt_(pauseAt)
{
}

UserCmdScreen::~UserCmdScreen() = default;

void UserCmdScreen::pause()
{
    if (pause_)
        pause_->pause();
}

void UserCmdScreen::resume()
{
    if (pause_)
        pause_->resume();
}

void UserCmdScreen::run()
{
    if (pauseAt_ == PauseAt::BeforeBuilding)
        pause();
    std::unique_ptr<ScreenWindow> window = createWindow(parent_);
    if (!window || window->isFailed()) {
        window.reset();
        if (pauseAt_ == PauseAt::BeforeBuilding)
            resume();
        finish(Done);
        return;
    }
    window_ = std::move(window);
    window_->addWindowListener(this);
    window_->open();
    if (pauseAt_ == PauseAt::AfterOpening)
        pause();
}

void UserCmdScreen::windowClosed(const zolib2::IuiWindowEvent& event)
{
    if (!window_ || event.source != window_.get())
        return;
    // Taken out first: whoever hears of the end may run the command again,
    // and the new run's window must not be the one deleted here.
    std::unique_ptr<ScreenWindow> window = std::move(window_);
    resume();
    finish(Done);
}

} // namespace velto
