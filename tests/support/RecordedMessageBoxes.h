// Records the message boxes shown while it lives and answers them without
// showing anything.
#pragma once

#include "baselib/platform/MessageBox.h"

#include <string>
#include <vector>

namespace velto::test {

class RecordedMessageBoxes {
public:
    struct Box {
        std::string text;
        std::string title;
        unsigned style;
        // Empty for the style's own buttons.
        std::vector<zolib2::platform::MessageBoxButton> buttons;
    };

    explicit RecordedMessageBoxes(int answer = zolib2::platform::IDOK);
    ~RecordedMessageBoxes();

    const std::vector<Box>& boxes() const { return boxes_; }
    void setAnswer(int answer) { answer_ = answer; }

private:
    std::vector<Box> boxes_;
    int answer_;
    zolib2::platform::MessageBoxPresenter previous_;
};

} // namespace velto::test
