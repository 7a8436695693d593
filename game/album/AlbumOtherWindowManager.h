// The album's separate windows: up to five pictures copied into top-level
// windows of their own, which stay open beside the game (also after the
// album closes) until the player closes them, one or all at once from their
// window menu, or the manager goes.
#pragma once

#include "baselib/app/Win32WindowListener.h"
#include "baselib/loop/MessageListener.h"

#include <memory>
#include <string>
#include <vector>

namespace zolib2 {
class Image;
} // namespace zolib2

namespace zolib2::platform {
struct Menu;
} // namespace zolib2::platform

namespace velto {

class AlbumOtherWindow;

class AlbumOtherWindowManager : public zolib2::Win32WindowListener, public zolib2::MessageListener {
public:
    static constexpr std::size_t MaxWindows = 5;
    // "全て閉じる(&A)" of the window menu.
    static constexpr unsigned CloseAllCommand = 40004;
    static constexpr const char* MenuName = "ID_MENU_ALBUM_OTHER_WINDOW";

    // The main window is kept for the environment's sake; the separate
    // windows have no owner.
    AlbumOtherWindowManager(void* instance, zolib2::WindowHandle mainWindow);
    ~AlbumOtherWindowManager() override;

    // A new window showing a copy of the picture, titled "<title> - アルバム"
    // (title in code page 932). Windows the player closed are let go first;
    // with five still open, or when the desktop refuses, nothing happens.
    void openWindow(const std::shared_ptr<zolib2::Image>& image, const std::string& title);

    // Asked before each window's own handling: "close all" from any window.
    zolib2::LRESULT handleWindowMessage(zolib2::WindowHandle window, unsigned message, zolib2::WPARAM wParam,
                                        zolib2::LPARAM lParam, bool& handled) override;

    const std::vector<std::shared_ptr<AlbumOtherWindow>>& getWindows() const { return windows_; }
    // The window menu, shared by every window.
    const zolib2::platform::Menu* getPopupMenu() const { return popupMenu_; }
    zolib2::WindowHandle getMainWindow() const { return mainWindow_; }

private:
    struct ReleaseEvent {};
    void closeAll();
    void releaseClosing(const ReleaseEvent&);

    std::vector<std::shared_ptr<AlbumOtherWindow>> windows_;
    // Closed by "close all" and let go once the message that closed them
    // has been handled: the window it went to is among them.
    std::vector<std::shared_ptr<AlbumOtherWindow>> closing_;
    void* instance_;
    zolib2::WindowHandle mainWindow_;
    std::shared_ptr<zolib2::platform::Menu> menu_;
    const zolib2::platform::Menu* popupMenu_ = nullptr;
};

} // namespace velto
