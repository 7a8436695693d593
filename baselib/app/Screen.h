// How the back buffer reaches the display: in a window or on the full
// screen, whole or by rectangles.
#pragma once

namespace zolib2 {

class ImageBRGB;

class Screen {
public:
    virtual ~Screen() = default;
    // mode 0 is the only one; full switches to the full screen.
    virtual bool setMode(bool full, int mode) = 0;
    virtual void restoreWindowMode() = 0;
    virtual void blitRect(const ImageBRGB& backBuffer, int x, int y, int w, int h) = 0;
    virtual void blitAll(const ImageBRGB& backBuffer) = 0;
    virtual void endPresent() = 0;
    // >= 1: every present must show the whole frame.
    virtual int wantsWholeFramePresent() = 0;
    virtual bool isModeSupported(int mode) = 0;
    virtual bool isFullScreen() = 0;
    virtual bool setFullScreen(bool full) = 0;
    // Draws everything again after the window's picture was lost.
    virtual void paint(const ImageBRGB& backBuffer) = 0;
    virtual void onActivateApp(bool active) = 0;
};

} // namespace zolib2
