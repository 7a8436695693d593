/*
 * Ties a platform window to its C++ object and passes its messages along a chain of listeners.
 * create() sends the object's pointer through the creation parameters; WM_CREATE stores it in the
 * window's user data, where the common procedure finds it for each later message. Listeners are
 * held as raw pointers and not owned, so they must be removed before they die.
 */
#include "baselib/app/Window.h"

#include <algorithm>

namespace zolib2 {

Window::~Window()
{
    // The listeners may be parts of the object being destroyed: the last
    // messages of the window go to the default handling only.
    listeners_.clear();
    if (handle_ && platform::isWindow(handle_)) {
        // With the user data cleared, the common procedure finds no owner and does not call into
        // this half-destroyed object.
        platform::setWindowUserData(handle_, nullptr);
        platform::destroyWindow(handle_);
    }
    handle_ = nullptr;
}

bool Window::create(const platform::CreateWindowParams& params)
{
    if (handle_)
        return false;
    platform::CreateWindowParams withOwner = params;
    withOwner.createParam = this;
    WindowHandle handle = platform::createWindow(withOwner);
    if (!handle) {
        handle_ = nullptr;
        return false;
    }
    handle_ = handle;
    return true;
}

void Window::destroy()
{
    if (!handle_)
        return;
    // The platform may have removed the window already, so it is asked before the handle is used.
    if (platform::isWindow(handle_))
        platform::destroyWindow(handle_);
    handle_ = nullptr;
}

bool Window::show(int command)
{
    return platform::showWindow(handle_, command);
}

void Window::addListener(Win32WindowListener* listener)
{
    // The newest listener goes to the front and is asked first.
    listeners_.insert(listeners_.begin(), listener);
}

void Window::removeListener(Win32WindowListener* listener)
{
    std::erase(listeners_, listener);
}

unsigned Window::registerClass(platform::WindowClass windowClass)
{
    windowClass.procedure = &Window::commonWindowProcedure;
    return platform::registerWindowClass(windowClass);
}

LRESULT Window::commonWindowProcedure(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before this one find no owner and get the default handling.
    if (message == platform::WM_CREATE) {
        auto* params = reinterpret_cast<const platform::CreateWindowParams*>(lParam);
        auto* owner = static_cast<Window*>(params->createParam);
        platform::setWindowUserData(window, owner);
        // Handlers of WM_CREATE may already use the handle.
        if (owner)
            owner->handle_ = window;
    }
    auto* owner = static_cast<Window*>(platform::getWindowUserData(window));
    if (!owner)
        return platform::defWindowProc(window, message, wParam, lParam);
    return owner->dispatchMessage(window, message, wParam, lParam);
}

LRESULT Window::dispatchMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Cleared before the listeners run, so none of them sees a stale handle; the window is still
    // passed as an argument.
    if (message == platform::WM_NCDESTROY)
        handle_ = nullptr;
    // A listener may remove others (or itself) while a message is walked:
    // only those still in the chain are asked.
    const std::vector<Win32WindowListener*> chain = listeners_;
    for (Win32WindowListener* listener : chain) {
        // The copy may hold a pointer to a listener that was removed and deleted during this walk,
        // so it is looked up before the call.
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            continue;
        // Set anew for each listener: one that doesn't touch it ends the walk with its own result.
        bool handled = true;
        LRESULT result = listener->handleWindowMessage(window, message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return platform::defWindowProc(window, message, wParam, lParam);
}

} // namespace zolib2
