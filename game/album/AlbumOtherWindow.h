// One separate window of the album: a top-level window of the desktop that
// shows a copy of a picture stretched over its client area, keeps the
// picture's proportions while the player resizes it, and offers the
// album's window menu on the right button.
#pragma once

#include "baselib/app/Window.h"

#include <memory>
#include <string>

namespace zolib2 {
class Image;
class Surface;
} // namespace zolib2

namespace zolib2::platform {
struct Menu;
} // namespace zolib2::platform

namespace velto {

class AlbumOtherWindow : public zolib2::Window, public zolib2::Win32WindowListener {
public:
    static constexpr const char* ClassName = "AlbumOtherWindow";
    // Double clicks, own device context, byte-aligned window.
    static constexpr unsigned ClassStyle = 0x2028;
    // An overlapped window with a sizing frame, clipping siblings and children.
    static constexpr unsigned Style = 0x06CF0000;
    // "閉じる(&C)" of the window menu.
    static constexpr unsigned CloseCommand = 40002;
    // The client size without a picture.
    static constexpr int DefaultWidth = 640;
    static constexpr int DefaultHeight = 480;

    // popupMenu: the manager's, not owned; may be null.
    explicit AlbumOtherWindow(const zolib2::platform::Menu* popupMenu);
    ~AlbumOtherWindow() override;

    // Keeps a 24-bit copy of the whole picture, its stored pixel (0, 0) at
    // (0, 0): the window no longer needs the picture itself.
    void setPicture(const zolib2::Image& image);
    // Code page 932.
    void setTitle(std::string title) { title_ = std::move(title); }

    // Creates the desktop's window with the client area of the picture,
    // titled with the picture's title and " - アルバム"; false when it
    // cannot be made.
    bool create(void* instance);

    zolib2::LRESULT handleWindowMessage(zolib2::WindowHandle window, unsigned message, zolib2::WPARAM wParam,
                                        zolib2::LPARAM lParam, bool& handled) override;

    // Corrects the rectangle that a drag of `edge` proposes so that the
    // client area keeps the picture's aspect ratio. Left alone without a
    // picture, or for one with no area.
    void correctSizing(unsigned edge, zolib2::platform::WindowRect& rect) const;

    // Null before setPicture.
    const std::shared_ptr<zolib2::Surface>& getPicture() const { return picture_; }
    const std::string& getTitle() const { return title_; }

private:
    // The picture's size; false when there is none to show.
    bool pictureSize(int* width, int* height) const;
    void paint(zolib2::WindowHandle window);

    const zolib2::platform::Menu* popupMenu_;
    std::shared_ptr<zolib2::Surface> picture_;
    std::string title_;
};

} // namespace velto
