/*
 * Connects the frame's window messages to the back buffer and the screen that shows it. WM_CREATE
 * makes both, WM_PAINT and the present calls pass the buffer to the screen, and WM_DESTROY drops
 * the screen but leaves the buffer. Since the screen comes and goes with the window, the methods
 * that use it check for null first.
 */
#include "baselib/app/GameScreen.h"

#include "baselib/app/PlatformScreen.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/VirtualKeys.h"

namespace zolib2 {

GameScreen::GameScreen(const MainFrameSettings& settings) : MainFrame(settings) {}

GameScreen::~GameScreen()
{
    // Leave the full screen while this object is whole; the window itself
    // goes in the base destructors.
    removeListener(this);
    destroy();
    screen_.reset();
    backBuffer_.reset();
}

LRESULT GameScreen::handleWindowMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam,
                                        bool& handled)
{
    // The base class clears `handled`, so it must run first; the cases below set it again where
    // the message should stop here.
    MainFrame::handleWindowMessage(window, message, wParam, lParam, handled);
    switch (message) {
    case platform::WM_PAINT:
        handled = true;
        onPaint();
        return 0;
    case platform::WM_SYSKEYDOWN:
        // Without a screen the key is left to the next listener.
        if (wParam == platform::VK_RETURN && screen_) {
            handled = true;
            setFullScreen(!screen_->isFullScreen());
            return 0;
        }
        break;
    case platform::WM_CREATE:
        if (!onCreate(window)) {
            // Only a handled result reaches the window system, and -1 must.
            handled = true;
            return -1;
        }
        return 0;
    case platform::WM_DESTROY:
        onDestroy();
        break;
    case platform::WM_ACTIVATEAPP:
        if (screen_)
            screen_->onActivateApp(wParam == 1);
        break;
    default:
        break;
    }
    return 0;
}

bool GameScreen::onCreate(WindowHandle window)
{
    window_ = window;
    // Screen and buffer take the same client size, so a full blit covers exactly the whole
    // picture.
    screen_ = std::make_unique<PlatformScreen>(window, settings_.clientWidth, settings_.clientHeight);
    backBuffer_ = ImageBRGB::create(settings_.clientWidth, settings_.clientHeight);
    return true;
}

void GameScreen::onPaint()
{
    if (screen_ && backBuffer_)
        screen_->paint(*backBuffer_);
}

void GameScreen::onDestroy()
{
    // Deleting the screen leaves the full screen before the window goes.
    screen_.reset();
}

bool GameScreen::isFullScreen() const
{
    // With no screen, answers with the state recorded by the last setFullScreen.
    return screen_ ? screen_->isFullScreen() : fullScreen_;
}

void GameScreen::setFullScreen(bool full)
{
    if (!screen_)
        return;
    screen_->setFullScreen(full);
    // Read back rather than copied from the argument, since the switch can fail.
    fullScreen_ = screen_->isFullScreen();
}

void GameScreen::presentAll()
{
    if (screen_ && backBuffer_)
        screen_->blitAll(*backBuffer_);
}

void GameScreen::presentRect(int x, int y, int w, int h)
{
    if (screen_ && backBuffer_)
        screen_->blitRect(*backBuffer_, x, y, w, h);
}

void GameScreen::endPresent()
{
    if (screen_)
        screen_->endPresent();
}

int GameScreen::wantsWholeFramePresent() const
{
    return screen_ ? screen_->wantsWholeFramePresent() : 0;
}

} // namespace zolib2
