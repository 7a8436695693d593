// The root's side of text entry: a component that wants text from the input
// method (an edit box with the focus) holds the text input while it needs
// it, and meanwhile receives the composition. One holder at a time.
#pragma once

namespace zolib2 {

class InputableComponent;
class TextInputListener;

class TextInputHost {
public:
    virtual ~TextInputHost() = default;

    // Starts the input method for this holder, taking it from any other.
    virtual void beginTextInput(InputableComponent& component, TextInputListener& listener) = 0;
    // Only the current holder ends it.
    virtual void endTextInput(InputableComponent& component) = 0;
};

// The host at the root of the component's tree, or null.
TextInputHost* findTextInputHost(InputableComponent& component);

} // namespace zolib2
