// Message boxes without an owner window: start-up failures, file errors and
// questions asked before the game's own screens exist. The program installs
// a presenter that shows them; tests install one that records them, so a
// test never waits on a dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zolib2::platform {

// Styles and answers keep the Windows values: scenarios and callers pass them.
enum MessageBoxStyle : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// A button of a box that brings its own in place of the style's.
struct MessageBoxButton {
    int id;              // the answer when it is pressed
    std::string label;   // UTF-8
    bool enter = false;  // the answer of Enter, and of a box that cannot be shown
    bool escape = false; // the answer of Esc and of closing the box
};

// Text and title are UTF-8; `buttons` is empty for the style's own buttons.
using MessageBoxPresenter = std::function<int(const std::string& text, const std::string& title,
                                              unsigned style, const std::vector<MessageBoxButton>& buttons)>;

// Shows a box with the installed presenter. Without one the text goes to
// standard error and the answer is the box's first button (OK or yes).
int showMessageBox(const std::string& text, const std::string& title, unsigned style);
// The same with buttons of its own, shown in this order.
int showMessageBox(const std::string& text, const std::string& title, unsigned style,
                   const std::vector<MessageBoxButton>& buttons);

// The answer of a box that cannot be shown: its Enter button, else its first.
int defaultAnswer(unsigned style, const std::vector<MessageBoxButton>& buttons);

// Installs a presenter; returns the previous one. An empty one restores the
// standard-error fallback.
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);
// For presenters that never see boxes with buttons of their own.
MessageBoxPresenter setMessageBoxPresenter(
    std::function<int(const std::string& text, const std::string& title, unsigned style)> presenter);

} // namespace zolib2::platform
