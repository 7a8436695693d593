/*
 * Each run builds a new menu window, pauses the engine, adds the commands it finds by name, then
 * opens the menu and moves it to the pointer. The run returns with the command still unfinished;
 * the window's close event finishes it and gives the pause back. The closed window stays in
 * window_ until the next run.
 */
#include "game/screens/UserCmdMainMenu.h"

#include "baselib/ui/MouseScreenComponent.h"
#include "engine/script/PauseState.h"
#include "engine/script/UserCmdManager.h"
#include "game/screens/MainMenuWindow.h"

#include <algorithm>

namespace velto {

UserCmdMainMenu::UserCmdMainMenu(zolib2::MouseScreenComponent* screen, qor::PauseState* pause,
                                 qor::UserCmdManager* commands, qor::XekReader* reader,
                                 qor::AudioManager* audio)
    : screen_(screen), pause_(pause), commands_(commands), reader_(reader), audio_(audio)
{
}

// Defined here because deleting window_ needs the full MainMenuWindow, which the header only
// declares.
UserCmdMainMenu::~UserCmdMainMenu() = default;

const char* UserCmdMainMenu::displayName() const
{
    return "\x83\x81\x83\x43\x83\x93\x83\x81\x83\x6a\x83\x85\x81\x5b"; // "メインメニュー"
}

void UserCmdMainMenu::addItemName(std::string name)
{
    itemNames_.push_back(std::move(name));
}

void UserCmdMainMenu::run()
{
    window_.reset();
    auto window = std::make_unique<MainMenuWindow>(screen_, reader_, audio_);
    // Tested before the pause is taken, so a failed menu leaves window_ empty and no pause to
    // undo.
    if (window->isFailed()) {
        finish(Done);
        return;
    }
    window_ = std::move(window);
    if (pause_)
        pause_->pause();
    // Counts commands found, not names tried: of seven names with the second and fourth unknown,
    // the other five all get a row.
    int found = 0;
    for (const std::string& name : itemNames_) {
        if (found == MaxItems)
            break;
        if (std::shared_ptr<qor::UserCmd> command = commands_ ? commands_->find(name.c_str()) : nullptr) {
            window_->addItem(std::move(command));
            ++found;
        }
    }
    window_->addWindowListener(this);
    window_->open();

    // Centred on the pointer across, its top at the pointer, kept on the screen.
    const int width = window_->getWidth(), height = window_->getHeight();
    int x = 0, y = 0, screenWidth = 0, screenHeight = 0;
    if (screen_) {
        x = screen_->getLastMouseX() - width / 2;
        y = screen_->getLastMouseY();
        screenWidth = screen_->getWidth();
        screenHeight = screen_->getHeight();
    }
    // On a screen 800 wide, a menu 200 wide with the pointer at 750 starts at 650 and is pulled
    // back to 600.
    x = std::min(std::max(x, 0), screenWidth - width);
    y = std::min(std::max(y, 0), screenHeight - height);
    window_->setLocation(x, y);
}

void UserCmdMainMenu::windowClosed(const zolib2::IuiWindowEvent& event)
{
    // The window outlives its closing, so isRunning() is what stops a repeated event from resuming
    // the engine twice.
    if (!window_ || event.source != window_.get() || !isRunning())
        return;
    finish(Done);
    if (pause_)
        pause_->resume();
}

} // namespace velto
