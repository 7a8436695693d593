/*
 * Shows the back buffer in a window and moves that window into and out of the full screen.
 * Entering picks a display mode, remembers the window's place and style, and only then marks the
 * state as full screen; leaving puts back what was remembered. Each public way to switch ends in
 * enterFullScreen or leaveFullScreen, which do nothing when the state is already the wanted one.
 */
#include "baselib/app/PlatformScreen.h"

#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/MessageBox.h"

namespace zolib2 {

PlatformScreen::PlatformScreen(WindowHandle window, std::int32_t width, std::int32_t height)
    : window_(window), width_(width), height_(height)
{
}

PlatformScreen::~PlatformScreen()
{
    // Gives the display back if the screen is deleted while full.
    leaveFullScreen();
}

bool PlatformScreen::setMode(bool full, int mode)
{
    if (mode != 0)
        return false;
    if (full)
        return enterFullScreen();
    leaveFullScreen();
    return true;
}

void PlatformScreen::restoreWindowMode()
{
    leaveFullScreen();
}

bool PlatformScreen::setFullScreen(bool full)
{
    if (full)
        return enterFullScreen();
    leaveFullScreen();
    return true;
}

void PlatformScreen::blitRect(const ImageBRGB& backBuffer, int x, int y, int w, int h)
{
    platform::presentBgr24(window_, backBuffer.data, backBuffer.pitch, backBuffer.width, backBuffer.height, x,
                           y, w, h);
}

void PlatformScreen::blitAll(const ImageBRGB& backBuffer)
{
    blitRect(backBuffer, 0, 0, width_, height_);
}

void PlatformScreen::paint(const ImageBRGB& backBuffer)
{
    blitAll(backBuffer);
    if (!fullScreen_)
        return;
    // Blackens what the picture leaves free: a strip on the right over the full height, then one
    // below it only as wide as the picture, so the two don't overlap. For 640 x 480 on 800 x 600
    // these are 160 x 600 at 640, 0 and 640 x 120 at 0, 480.
    if (displayWidth_ > width_)
        platform::presentBlack(window_, width_, 0, displayWidth_ - width_, displayHeight_);
    if (displayHeight_ > height_)
        platform::presentBlack(window_, 0, height_, width_, displayHeight_ - height_);
}

void PlatformScreen::onActivateApp(bool active)
{
    // The player comes back in window mode.
    if (!active)
        setFullScreen(false);
}

bool PlatformScreen::chooseDisplayMode(const std::vector<platform::DisplayMode>& modes, int width, int height,
                                       platform::DisplayMode* chosen)
{
    bool found = false;
    for (const platform::DisplayMode& m : modes) {
        if (m.width < width || m.height < height || m.bitsPerPixel < 16)
            continue;
        // Widened before multiplying so that the area cannot overflow an int.
        long long area = static_cast<long long>(m.width) * m.height;
        long long chosenArea = found ? static_cast<long long>(chosen->width) * chosen->height : 0;
        // At equal area a later mode replaces the choice only while that has fewer than 24 bits:
        // after 16 bits, a 32-bit mode wins and then stays. `chosen` is read only once something
        // was found, so the caller need not fill it.
        if (!found || area < chosenArea || (area == chosenArea && chosen->bitsPerPixel < 24)) {
            *chosen = m;
            found = true;
        }
    }
    return found;
}

bool PlatformScreen::findDisplayMode(platform::DisplayMode* mode) const
{
    std::vector<platform::DisplayMode> modes;
    platform::DisplayMode m;
    // Indexes run from 0 until the platform reports no further mode.
    for (int i = 0; platform::enumDisplayMode(i, &m); ++i)
        modes.push_back(m);
    return chooseDisplayMode(modes, width_, height_, mode);
}

bool PlatformScreen::enterFullScreen()
{
    if (fullScreen_)
        return true;
    platform::DisplayMode mode;
    if (!findDisplayMode(&mode)) {
        platform::showMessageBox("お使いの環境では全画面モードはご使用できません。\n"
                                 "誠に申し訳ありませんがウィンドウモードでご使用ください。",
                                 "エラー", platform::MB_OK);
        return false;
    }
    // Read before the switch, which changes both place and style. They stay in locals until it
    // succeeds, so a failure leaves the saved values alone.
    int x = 0, y = 0, w = 0, h = 0;
    platform::getWindowRect(window_, &x, &y, &w, &h);
    unsigned style = platform::getWindowStyle(window_);
    // The platform changes the display and lets the window cover it in one step.
    if (!platform::enterFullScreenMode(window_, mode.width, mode.height)) {
        platform::showMessageBox("全画面化に失敗しました。\n"
                                 "誠に申し訳ありませんがウィンドウモードでご使用ください。",
                                 "エラー", platform::MB_OK);
        return false;
    }
    savedLeft_ = x;
    savedTop_ = y;
    // Kept as edges, not sizes: x 100 and width 640 give 740, and leaveFullScreen subtracts again.
    savedRight_ = x + w;
    savedBottom_ = y + h;
    savedStyle_ = style;
    platform::setWindowStyle(window_,
                             platform::WS_POPUP | platform::WS_CLIPSIBLINGS | platform::WS_CLIPCHILDREN);
    platform::setWindowTopmost(window_, true);
    // Full screen may be chosen before the window was first shown.
    platform::showWindow(window_, platform::SW_SHOW);
    fullScreen_ = true;
    displayWidth_ = mode.width;
    displayHeight_ = mode.height;
    return true;
}

void PlatformScreen::leaveFullScreen()
{
    if (!fullScreen_)
        return;
    // Cleared before the platform calls, so that a nested call, for example from a deactivation
    // message, returns at once.
    fullScreen_ = false;
    platform::leaveFullScreenMode(window_);
    // The saved style comes back before the rectangle, so the window has its old style again when
    // it is placed.
    platform::setWindowStyle(window_, savedStyle_);
    platform::setWindowTopmost(window_, false);
    platform::setWindowRect(window_, savedLeft_, savedTop_, savedRight_ - savedLeft_,
                            savedBottom_ - savedTop_);
}

} // namespace zolib2
