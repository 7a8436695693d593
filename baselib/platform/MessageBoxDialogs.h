// Shows message boxes as real dialogs of the desktop. The program installs
// this presenter at start-up; tests keep their recording one instead.
#pragma once

namespace zolib2::platform {

// Installs the dialog presenter for showMessageBox. When no dialog can be
// shown (no display), the text goes to standard error and the answer is the
// box's first button.
void installMessageBoxDialogs();

} // namespace zolib2::platform
