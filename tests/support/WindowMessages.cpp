/*
 * Two loops over the pending window messages, which differ in how they treat WM_QUIT.
 */
#include "tests/support/WindowMessages.h"

#include "baselib/platform/WindowSystem.h"

namespace velto::test {

using namespace zolib2::platform;

bool pumpWindowMessages()
{
    WindowMessage m;
    // Looks without removing first, so that a WM_QUIT can be left in the queue.
    while (peekMessage(&m, false)) {
        if (m.message == WM_QUIT)
            return true;
        peekMessage(&m, true);
        translateMessage(m);
        dispatchMessage(m);
    }
    return false;
}

void drainWindowMessages()
{
    WindowMessage m;
    while (peekMessage(&m, true)) {
        if (m.message == WM_QUIT)
            continue;
        translateMessage(m);
        dispatchMessage(m);
    }
}

} // namespace velto::test
