// The one root of the component tree, bound to the main window: turns the
// window's mouse, key, focus and input-method messages into event messages
// for the components, and keeps the rollover, the mouse capture and the
// window's keyboard focus. It also hosts the text input of the window.
#pragma once

#include "baselib/app/Win32WindowListener.h"
#include "baselib/ui/ScreenComponent.h"
#include "baselib/ui/TextInputHost.h"

namespace zolib2 {

// Holds plain pointers into the tree, which it does not own; componentDestroyed, reached through
// the watcher that ScreenComponent registers, keeps them from outliving their components.
class MouseScreenComponent : public ScreenComponent, public Win32WindowListener, public TextInputHost {
public:
    explicit MouseScreenComponent(GameScreen& window);
    ~MouseScreenComponent() override;

    LRESULT handleWindowMessage(WindowHandle window, unsigned message, WPARAM wParam, LPARAM lParam,
                                bool& handled) override;

    // Returns false if a component already holds the capture; the holder must release it first.
    bool setMouseCapture(InputableComponent* component) override;
    void releaseMouseCapture(InputableComponent* component) override;
    bool hasFocus() override;
    void setImePosition(std::int32_t x, std::int32_t y) override;
    void repaintDirtyRects() override;

    // There is one holder at a time: a later call takes over, and endTextInput from the earlier
    // holder then does nothing.
    void beginTextInput(InputableComponent& component, TextInputListener& listener) override;
    void endTextInput(InputableComponent& component) override;

    void componentDestroyed(Component* component) override;

    InputableComponent* getRollover() const { return rollover_; }
    InputableComponent* getCapture() const { return capture_; }
    bool isWindowFocused() const { return windowFocused_; }
    InputableComponent* getTextInputHolder() const { return textInputHolder_; }
    // Where the pointer last moved, in the window's client coordinates.
    std::int32_t getLastMouseX() const { return lastX_; }
    std::int32_t getLastMouseY() const { return lastY_; }

private:
    enum class Button { Left, Right };

    InputableComponent* pointerTarget(std::int32_t x, std::int32_t y, std::int32_t* localX,
                                      std::int32_t* localY);
    void send(InputableComponent* target, std::int32_t kind, std::int32_t modifiers, std::int32_t x,
              std::int32_t y, std::int32_t clickCount, std::int32_t wheelDelta);
    void onButtonDown(Button button, bool doubleClick, std::int32_t x, std::int32_t y,
                      std::int32_t modifiers);
    void onButtonUp(Button button, std::int32_t x, std::int32_t y, std::int32_t modifiers);
    void onMouseWheel(std::int32_t x, std::int32_t y, std::int32_t modifiers, std::int32_t delta);
    void onMouseMove(std::int32_t x, std::int32_t y, std::int32_t modifiers);
    // Used for moves: unlike pointerTarget it also records the position and updates the rollover.
    InputableComponent* trackMouse(std::int32_t modifiers, std::int32_t x, std::int32_t y,
                                   std::int32_t* localX, std::int32_t* localY);
    void updateRollover(InputableComponent* target, std::int32_t modifiers, std::int32_t x, std::int32_t y);
    void routeKey(std::int32_t kind, WPARAM code, bool repeat);
    void onSetFocus(WindowHandle window, WindowHandle previous);
    void onKillFocus(WindowHandle window, WindowHandle next);
    void onComposition(WindowHandle window);
    void dropTextInput();

    InputableComponent* rollover_ = nullptr;
    // Written by trackMouse alone; button and wheel messages leave the position as it is.
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    // Goes out with rollover events that no mouse message caused, such as those at a repaint or a
    // released capture.
    std::int32_t lastModifiers_ = 0;
    // The component that got the last press of the button, compared with the receiver of the
    // release to decide on a click.
    InputableComponent* leftPressTarget_ = nullptr;
    InputableComponent* rightPressTarget_ = nullptr;
    // While set, it receives the button, move and wheel events, wherever the pointer is.
    InputableComponent* capture_ = nullptr;
    // Starts true, so a first WM_SETFOCUS with no WM_KILLFOCUS before it fires no Gained.
    bool windowFocused_ = true;
    InputableComponent* textInputHolder_ = nullptr;
    // Set and cleared together with textInputHolder_, so one is null exactly when the other is.
    TextInputListener* textInputListener_ = nullptr;
};

} // namespace zolib2
