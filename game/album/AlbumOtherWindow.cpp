/*
 * Shows a private copy of a picture in a desktop window of its own. The picture and title have to
 * be set before create, which takes the starting size and the caption from them. After that,
 * window messages drive the work: painting stretches the copy over the client area, a new size
 * asks for a repaint, a drag of the frame is corrected to the picture's proportions, and the close
 * command destroys the window.
 */
#include "game/album/AlbumOtherWindow.h"

#include "baselib/image/Surface.h"
#include "baselib/platform/CodePage.h"
#include "baselib/platform/PopupMenu.h"
#include "baselib/ui/ImageDrawComponent.h"

#include <cstdint>

namespace velto {

namespace {

// " - アルバム" in code page 932.
constexpr const char* TitleSuffix = " - \x83\x41\x83\x8b\x83\x6f\x83\x80";

namespace platform = zolib2::platform;

} // namespace

AlbumOtherWindow::AlbumOtherWindow(const platform::Menu* popupMenu) : popupMenu_(popupMenu) {}

AlbumOtherWindow::~AlbumOtherWindow() = default;

void AlbumOtherWindow::setPicture(const zolib2::Image& image)
{
    // Three bytes per pixel, the layout that paint hands to presentStretchedBgr24.
    picture_ = std::make_shared<zolib2::Surface>(image.width, image.height, 3);
    if (picture_->image)
        zolib2::drawAt(*picture_->image, image, image.originX, image.originY);
}

bool AlbumOtherWindow::pictureSize(int* width, int* height) const
{
    if (!picture_ || !picture_->bitmap)
        return false;
    *width = picture_->bitmap->width();
    *height = picture_->bitmap->height();
    // correctSizing divides by both sides, so a picture with a zero side counts as none. The
    // outputs may already be written by then; callers must go by the result.
    return *width > 0 && *height > 0;
}

bool AlbumOtherWindow::create(void*)
{
    // The class outlives the windows: registering it again fails, which is
    // fine. The desktop chooses the icons.
    platform::WindowClass windowClass;
    windowClass.style = ClassStyle;
    windowClass.className = ClassName;
    Window::registerClass(windowClass);

    addListener(this);
    platform::WindowRect rect{0, 0, DefaultWidth, DefaultHeight};
    int width = 0, height = 0;
    if (pictureSize(&width, &height))
        rect = platform::WindowRect{0, 0, width, height};
    // Grows the client rectangle to the outer one, so left and top can turn negative and the size
    // must be taken as a difference. With borders of 8 and a top of 31, 640 by 480 becomes {-8,
    // -31, 648, 488}, that is 656 by 519.
    platform::adjustWindowRect(&rect, Style, false, 0);

    platform::CreateWindowParams params;
    params.className = ClassName;
    // Title and suffix are both in code page 932, so they are joined first and converted once.
    params.title = platform::cp932ToUtf8(title_ + TitleSuffix);
    params.style = Style;
    params.width = rect.right - rect.left;
    params.height = rect.bottom - rect.top;
    return Window::create(params);
}

void AlbumOtherWindow::correctSizing(unsigned edge, platform::WindowRect& rect) const
{
    int pictureWidth = 0, pictureHeight = 0;
    if (!pictureSize(&pictureWidth, &pictureHeight))
        return;
    platform::WindowRect frame;
    platform::adjustWindowRect(&frame, Style, false, 0);
    // The ratio holds for the client area only, so the frame is taken off before scaling and put
    // back after. 64 bits keep the products below from overflowing.
    const std::int64_t frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    const std::int64_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    // With a frame of 16 by 39 and a picture of 800 by 600, an outer width of 416 gives 400 * 600
    // / 800 + 39 = 339.
    const auto heightForWidth =
        static_cast<int>((width - frameWidth) * pictureHeight / pictureWidth + frameHeight);
    // Width leads for the sides and corners, height for the top and bottom edges. A top corner
    // moves the top and keeps the bottom still, so the edge opposite the drag stays in place.
    switch (edge) {
    case platform::WMSZ_LEFT:
    case platform::WMSZ_RIGHT:
    case platform::WMSZ_BOTTOMLEFT:
    case platform::WMSZ_BOTTOMRIGHT:
        rect.bottom = rect.top + heightForWidth;
        break;
    case platform::WMSZ_TOP:
    case platform::WMSZ_BOTTOM:
        rect.right =
            rect.left + static_cast<int>((height - frameHeight) * pictureWidth / pictureHeight + frameWidth);
        break;
    case platform::WMSZ_TOPLEFT:
    case platform::WMSZ_TOPRIGHT:
        rect.top = rect.bottom - heightForWidth;
        break;
    default:
        break;
    }
}

void AlbumOtherWindow::paint(zolib2::WindowHandle window)
{
    platform::WindowRect client;
    if (!platform::getClientRect(window, &client))
        return;
    int width = 0, height = 0;
    if (pictureSize(&width, &height))
        platform::presentStretchedBgr24(window, picture_->bitmap->bits(), picture_->bitmap->pitch(), width,
                                        height);
    else
        platform::presentBlack(window, 0, 0, client.right, client.bottom);
}

zolib2::LRESULT AlbumOtherWindow::handleWindowMessage(zolib2::WindowHandle window, unsigned message,
                                                      zolib2::WPARAM wParam, zolib2::LPARAM lParam,
                                                      bool& handled)
{
    // Stays false for sizing, size and context menu messages, which are acted on here but not
    // claimed.
    handled = false;
    switch (message) {
    case platform::WM_PAINT:
        paint(window);
        handled = true;
        break;
    case platform::WM_COMMAND:
        // The low word of wParam holds the command id; the high word carries other information.
        if ((wParam & 0xFFFF) == CloseCommand) {
            destroy();
            handled = true;
        }
        break;
    case platform::WM_SIZE:
        platform::invalidateWindow(window);
        break;
    case platform::WM_CONTEXTMENU:
        if (popupMenu_)
            platform::trackPopupMenu(*popupMenu_, 0, platform::pointParamX(lParam),
                                     platform::pointParamY(lParam), window);
        break;
    case platform::WM_SIZING:
        // For WM_SIZING, lParam points at the proposed rectangle. Changing it in place is how the
        // correction gets back to the system.
        correctSizing(static_cast<unsigned>(wParam), *reinterpret_cast<platform::WindowRect*>(lParam));
        break;
    default:
        break;
    }
    return 0;
}

} // namespace velto
