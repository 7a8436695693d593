#include "baselib/app/MainFrame.h"

#include "baselib/app/IconResources.h"
#include "baselib/platform/CodePage.h"

#include <algorithm>

namespace zolib2 {

MainFrame::MainFrame(const MainFrameSettings& settings) : settings_(settings) {}

MainFrame::~MainFrame()
{
    removeListener(this);
    destroy();
    // Classes are ours to free here, so a later frame may use the name again.
    if (registered_)
        platform::unregisterWindowClass(settings_.className);
}

bool MainFrame::create(void*)
{
    platform::WindowClass windowClass;
    windowClass.style = settings_.classStyle;
    windowClass.className = settings_.className;
    if (registerClass(windowClass) == 0)
        return false;
    registered_ = true;
    // The desktop shows one icon and scales it: the large one when there is.
    std::shared_ptr<const platform::IconPicture> icon = findIconResource(settings_.icon);
    platform::setWindowClassIcon(settings_.className, icon ? icon : findIconResource(settings_.smallIcon));
    addListener(this);

    // Our windows have no frame of their own: the window size is the client size.
    int width = settings_.clientWidth;
    int height = settings_.clientHeight;
    int x = 0, y = 0;
    if (!settings_.parent) {
        int screenWidth = 0, screenHeight = 0;
        platform::getScreenSize(&screenWidth, &screenHeight);
        x = (screenWidth - width) / 2;
        y = std::max((screenHeight - height) / 2, 0);
    }
    platform::CreateWindowParams params;
    params.extendedStyle = settings_.extendedStyle;
    params.className = settings_.className;
    params.title = platform::cp932ToUtf8(settings_.title);
    params.style = settings_.style;
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    params.parent = settings_.parent;
    return Window::create(params);
}

LRESULT MainFrame::handleWindowMessage(WindowHandle, unsigned message, WPARAM wParam, LPARAM, bool& handled)
{
    handled = false;
    if (message == platform::WM_ACTIVATEAPP)
        active_ = wParam == 1;
    else if (message == platform::WM_NCDESTROY)
        platform::postQuitMessage(0);
    return 0;
}

} // namespace zolib2
