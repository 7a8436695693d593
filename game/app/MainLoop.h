// One pass of the program's main loop. The order is what lets input reach
// the script and the screen in the same pass: window messages (which post
// input events), then the timer tasks, then the posted messages, then the
// repaint of whatever they invalidated.
#pragma once

namespace zolib2 {
class App;
class ScreenComponent;
} // namespace zolib2

namespace velto {

// Waits for window messages at most until the scheduler's next due time
// and processes them; runs the due timer tasks; dispatches every posted
// message, also those posted meanwhile; repaints and presents the dirty
// rectangles of `screen` (may be null) when any. False, with nothing else
// run, once the quit message came.
bool runMainLoopPass(zolib2::App& app, zolib2::ScreenComponent* screen);

} // namespace velto
