// A receiver of one window's messages. Listeners form a chain per window;
// one that leaves `handled` set stops the message there.
#pragma once

#include "baselib/platform/WindowSystem.h"

namespace zolib2 {

using platform::LPARAM;
using platform::LRESULT;
using platform::WindowHandle;
using platform::WPARAM;

class Win32WindowListener {
public:
    virtual ~Win32WindowListener() = default;
    // The caller sets `handled` before the call; clearing it passes the
    // message on to the next listener and finally to the default handling.
    virtual LRESULT handleWindowMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam,
                                        bool& handled) = 0;
};

} // namespace zolib2
