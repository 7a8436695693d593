// The program's top-level frame window: registers its class, centres itself
// on the screen, tracks whether the application is active, and ends the
// message loop when it goes away.
#pragma once

#include "baselib/app/Window.h"

#include <cstdint>
#include <string>

namespace zolib2 {

struct MainFrameSettings {
    WindowHandle parent = nullptr; // non-null places the window at 0, 0
    std::int32_t clientWidth = 640;
    std::int32_t clientHeight = 480;
    unsigned style = platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_MINIMIZEBOX;
    unsigned extendedStyle = 0;
    std::string title; // code page 932
    std::string className;
    unsigned classStyle = 0;
    // Names of icon resources (IconResources.h). The cursor and the
    // background are the desktop's here, so they are kept only for the
    // frame's users.
    std::string icon;
    std::string smallIcon; // empty = the icon
    std::string cursor;
    std::uint32_t background = 0;
    const char* menuName = nullptr;
};

class MainFrame : public Window, public Win32WindowListener {
public:
    explicit MainFrame(const MainFrameSettings& settings);
    ~MainFrame() override;

    // Registers the window class and creates the window; false when the
    // class exists already or the window cannot be made.
    virtual bool create(void* instance);

    LRESULT handleWindowMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam,
                                bool& handled) override;

    bool isActive() const { return active_; }
    const MainFrameSettings& getSettings() const { return settings_; }

protected:
    MainFrameSettings settings_;
    bool active_ = true;

private:
    bool registered_ = false;
};

} // namespace zolib2
