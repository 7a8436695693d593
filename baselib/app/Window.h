// A top-level window with a chain of message listeners: the last one added
// is asked first, and the default handling gets what nobody handled.
#pragma once

#include "baselib/app/Win32WindowListener.h"

#include <vector>

namespace zolib2 {

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when this object already has a window or the platform refuses.
    // The record's createParam is replaced by this object.
    bool create(const platform::CreateWindowParams& params);
    void destroy();
    bool show(int command);

    void addListener(Win32WindowListener* listener);
    void removeListener(Win32WindowListener* listener);

    // Registers a class whose windows deliver their messages to the Window
    // object they were created by; 0 on failure.
    static unsigned registerClass(platform::WindowClass windowClass);

    WindowHandle getHandle() const { return handle_; }

    // Walks the listener chain, then the default handling.
    LRESULT dispatchMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT commonWindowProcedure(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam);

    WindowHandle handle_ = nullptr;
    std::vector<Win32WindowListener*> listeners_;
};

} // namespace zolib2
