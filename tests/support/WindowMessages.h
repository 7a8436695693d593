// Runs the window messages that are pending, for tests that drive windows
// through synthetic platform events.
#pragma once

namespace velto::test {

// Dispatches pending messages until none is left or WM_QUIT comes, which
// stays pending. Returns whether WM_QUIT is pending.
bool pumpWindowMessages();

// Dispatches everything pending and takes a pending WM_QUIT away, so that
// a test leaves no quit request behind.
void drainWindowMessages();

} // namespace velto::test
