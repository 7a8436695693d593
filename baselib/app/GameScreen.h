// The main window of the game: owns the 24-bit back buffer that the
// component tree paints into and the screen that shows it, and switches to
// the full screen on Alt+Enter.
#pragma once

#include "baselib/app/MainFrame.h"
#include "baselib/app/Screen.h"

#include <memory>

namespace zolib2 {

class ImageBRGB;

class GameScreen : public MainFrame {
public:
    explicit GameScreen(const MainFrameSettings& settings);
    ~GameScreen() override;

    LRESULT handleWindowMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam,
                                bool& handled) override;

    bool isFullScreen() const;
    void setFullScreen(bool full);

    // Null until the window exists.
    ImageBRGB* getBackBufferImage() const { return backBuffer_.get(); }
    Screen* getScreen() const { return screen_.get(); }
    void presentAll();
    void presentRect(int x, int y, int w, int h);
    void endPresent();
    int wantsWholeFramePresent() const;

protected:
    virtual bool onCreate(WindowHandle window);
    virtual void onPaint();
    virtual void onDestroy();

private:
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<ImageBRGB> backBuffer_;
    WindowHandle window_ = nullptr;
    bool fullScreen_ = false;
};

} // namespace zolib2
