// The screen over the platform's window: copies rectangles of the back
// buffer to the window and switches to the full screen in the smallest
// display mode that holds the picture, drawn at the top-left on black.
#pragma once

#include "baselib/app/Screen.h"
#include "baselib/app/Win32WindowListener.h"

#include <cstdint>
#include <vector>

namespace zolib2 {

class PlatformScreen : public Screen {
public:
    PlatformScreen(WindowHandle window, std::int32_t width, std::int32_t height);
    ~PlatformScreen() override;

    bool setMode(bool full, int mode) override;
    void restoreWindowMode() override;
    void blitRect(const ImageBRGB& backBuffer, int x, int y, int w, int h) override;
    void blitAll(const ImageBRGB& backBuffer) override;
    void endPresent() override {}
    int wantsWholeFramePresent() override { return 0; }
    bool isModeSupported(int mode) override { return mode == 0; }
    bool isFullScreen() override { return fullScreen_; }
    bool setFullScreen(bool full) override;
    void paint(const ImageBRGB& backBuffer) override;
    void onActivateApp(bool active) override;

    // The smallest mode at least width x height with 16 or more bits per
    // pixel; among equal areas one with 24 or more bits wins.
    static bool chooseDisplayMode(const std::vector<platform::DisplayMode>& modes, int width, int height,
                                  platform::DisplayMode* chosen);
    bool findDisplayMode(platform::DisplayMode* mode) const;

private:
    bool enterFullScreen();
    void leaveFullScreen();

    WindowHandle window_;
    std::int32_t width_;
    std::int32_t height_;
    bool fullScreen_ = false;
    unsigned savedStyle_ = 0;
    int savedLeft_ = 0, savedTop_ = 0, savedRight_ = 0, savedBottom_ = 0;
    int displayWidth_ = 0, displayHeight_ = 0;
};

} // namespace zolib2
