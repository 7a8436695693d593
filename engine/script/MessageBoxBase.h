// A confirmation box as the engine sees it. Deleting the box closes and
// destroys its window.
#pragma once

namespace qor {

class MessageBoxListener;

class MessageBoxBase {
public:
    enum Result : int { Undecided = 0, Ok = 1, Yes = 2, No = 3 };
    // Style bits: an OK button, or a yes and a no button.
    enum Style : int { OkButton = 1, YesNoButtons = 2 };

    virtual ~MessageBoxBase() = default;
    virtual void show() = 0;
    virtual void addListener(MessageBoxListener* listener) = 0;
    // One of Result.
    virtual int result() const = 0;
};

} // namespace qor
