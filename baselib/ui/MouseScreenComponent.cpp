/*
 * Turns window messages into mouse, key, focus and composition events for the component tree.
 * handleWindowMessage unpacks each message; the receiver of a mouse event comes from pointerTarget
 * or trackMouse, which prefer a captured component to a hit test, and send delivers it. Moves,
 * capture changes and repaints all feed updateRollover, the source of Exited and Entered. The
 * component pointers kept between messages are not owned, so componentDestroyed has to clear them.
 */
#include "baselib/ui/MouseScreenComponent.h"

#include "baselib/app/GameScreen.h"
#include "baselib/loop/TextInputListener.h"

namespace zolib2 {
namespace {

// Bit 30 of a key message's lParam is the key's previous state: 1 if it was already down, as in
// auto-repeat. For 0x40000001 the shift leaves 1, so the result is true.
bool repeatBit(LPARAM lParam)
{
    return (static_cast<std::uint32_t>(lParam) >> 30) & 1;
}

} // namespace

MouseScreenComponent::MouseScreenComponent(GameScreen& window) : ScreenComponent(window)
{
    window.addListener(this);
}

MouseScreenComponent::~MouseScreenComponent()
{
    dropTextInput();
    gameScreen_->removeListener(this);
}

LRESULT MouseScreenComponent::handleWindowMessage(WindowHandle window, unsigned message, WPARAM wParam,
                                                  LPARAM lParam, bool& handled)
{
    using namespace platform;
    handled = false;
    const auto x = static_cast<std::int32_t>(pointParamX(lParam));
    const auto y = static_cast<std::int32_t>(pointParamY(lParam));
    const auto modifiers = static_cast<std::int32_t>(wParam);
    switch (message) {
    case WM_SETFOCUS:
        onSetFocus(window, reinterpret_cast<WindowHandle>(wParam));
        break;
    case WM_KILLFOCUS:
        onKillFocus(window, reinterpret_cast<WindowHandle>(wParam));
        break;
    case WM_KEYDOWN:
        routeKey(KeyEvent::Pressed, wParam, repeatBit(lParam));
        break;
    case WM_KEYUP:
        routeKey(KeyEvent::Released, wParam, false);
        break;
    case WM_CHAR:
        routeKey(KeyEvent::Typed, wParam, repeatBit(lParam));
        break;
    case WM_IME_CHAR:
        // Handled, so the default handling does not split it into two WM_CHARs.
        routeKey(KeyEvent::Typed, wParam, repeatBit(lParam));
        handled = true;
        break;
    case WM_IME_COMPOSITION:
        onComposition(window);
        break;
    case WM_MOUSEMOVE:
        onMouseMove(x, y, modifiers);
        break;
    case WM_LBUTTONDOWN:
        onButtonDown(Button::Left, false, x, y, modifiers);
        break;
    // Windows sends this in place of the second WM_LBUTTONDOWN, so a double click arrives as a
    // Pressed with count 1, then a Pressed with count 2, each with its own release.
    case WM_LBUTTONDBLCLK:
        onButtonDown(Button::Left, true, x, y, modifiers);
        break;
    case WM_LBUTTONUP:
        onButtonUp(Button::Left, x, y, modifiers);
        break;
    case WM_RBUTTONDOWN:
        onButtonDown(Button::Right, false, x, y, modifiers);
        break;
    case WM_RBUTTONDBLCLK:
        onButtonDown(Button::Right, true, x, y, modifiers);
        break;
    case WM_RBUTTONUP:
        onButtonUp(Button::Right, x, y, modifiers);
        break;
    case WM_MOUSEWHEEL: {
        // Wheel messages carry screen coordinates, unlike the other mouse messages here, so they
        // are converted before the hit test.
        int cx = x, cy = y;
        screenToClient(window, &cx, &cy);
        // The delta is signed: a wParam of 0xFF880004 gives flags 4 and a high word of 0xFF88,
        // which the 16-bit cast turns into -120.
        onMouseWheel(cx, cy, static_cast<std::int32_t>(wParam & 0xFFFF),
                     static_cast<std::int16_t>((wParam >> 16) & 0xFFFF));
        break;
    }
    default:
        break;
    }
    return 0;
}

// Picks the receiver of an event and the position local to it. A captured component is chosen
// wherever the pointer is, so its local position can be negative or past its size: captured at
// (100, 50), a pointer at (80, 60) becomes (-20, 10). Without a capture the hit test decides, and
// null means nothing was hit.
InputableComponent* MouseScreenComponent::pointerTarget(std::int32_t x, std::int32_t y, std::int32_t* localX,
                                                        std::int32_t* localY)
{
    if (capture_ && !subtreeContains(capture_))
        capture_ = nullptr;
    if (capture_) {
        std::int32_t ax = 0, ay = 0;
        capture_->getAbsoluteLocation(&ax, &ay);
        *localX = saturateToInt32(std::int64_t(x) - ax);
        *localY = saturateToInt32(std::int64_t(y) - ay);
        return capture_;
    }
    return findMouseTarget(x, y, localX, localY);
}

void MouseScreenComponent::send(InputableComponent* target, std::int32_t kind, std::int32_t modifiers,
                                std::int32_t x, std::int32_t y, std::int32_t clickCount,
                                std::int32_t wheelDelta)
{
    MouseEvent event;
    event.source = target;
    event.kind = kind;
    event.modifiers = modifiers;
    event.x = x;
    event.y = y;
    event.clickCount = clickCount;
    event.wheelDelta = wheelDelta;
    target->fireMouseEvent(event);
}

void MouseScreenComponent::onButtonDown(Button button, bool doubleClick, std::int32_t x, std::int32_t y,
                                        std::int32_t modifiers)
{
    std::int32_t lx = 0, ly = 0;
    InputableComponent* target = pointerTarget(x, y, &lx, &ly);
    if (!target)
        return;
    bool left = button == Button::Left;
    send(target, left ? MouseEvent::Pressed : MouseEvent::RightPressed, modifiers, lx, ly,
         doubleClick ? 2 : 1, 0);
    (left ? leftPressTarget_ : rightPressTarget_) = target;
}

// Clicked follows Released only when the receiver is also the target of the last press of the same
// button; pressing on one component and releasing on another gives no click.
void MouseScreenComponent::onButtonUp(Button button, std::int32_t x, std::int32_t y, std::int32_t modifiers)
{
    std::int32_t lx = 0, ly = 0;
    InputableComponent* target = pointerTarget(x, y, &lx, &ly);
    if (!target)
        return;
    bool left = button == Button::Left;
    send(target, left ? MouseEvent::Released : MouseEvent::RightReleased, modifiers, lx, ly, 0, 0);
    // The Released handler may have taken the target out of the tree, so its place there is
    // checked before Clicked.
    if (subtreeContains(target) && target == (left ? leftPressTarget_ : rightPressTarget_))
        send(target, left ? MouseEvent::Clicked : MouseEvent::RightClicked, modifiers, lx, ly, 0, 0);
}

void MouseScreenComponent::onMouseWheel(std::int32_t x, std::int32_t y, std::int32_t modifiers,
                                        std::int32_t delta)
{
    std::int32_t lx = 0, ly = 0;
    if (InputableComponent* target = pointerTarget(x, y, &lx, &ly))
        send(target, MouseEvent::WheelMoved, modifiers, lx, ly, 0, delta);
}

void MouseScreenComponent::onMouseMove(std::int32_t x, std::int32_t y, std::int32_t modifiers)
{
    std::int32_t lx = 0, ly = 0;
    if (InputableComponent* target = trackMouse(modifiers, x, y, &lx, &ly))
        send(target, MouseEvent::Moved, modifiers, lx, ly, 0, 0);
}

// Remembers the pointer for later hit tests that have no message behind them, then finds the
// receiver. While a capture holds, the rollover does not follow the pointer.
InputableComponent* MouseScreenComponent::trackMouse(std::int32_t modifiers, std::int32_t x, std::int32_t y,
                                                     std::int32_t* localX, std::int32_t* localY)
{
    lastModifiers_ = modifiers;
    lastX_ = x;
    lastY_ = y;
    // Dropped here and not left to pointerTarget, so that this same move also brings the rollover
    // up to date.
    if (capture_ && !subtreeContains(capture_))
        capture_ = nullptr;
    if (capture_)
        return pointerTarget(x, y, localX, localY);
    InputableComponent* target = findMouseTarget(x, y, localX, localY);
    updateRollover(target, modifiers, *localX, *localY);
    return target;
}

// Sends Exited to the old component at (0, 0), then Entered to the new one at x, y. A null target
// means the pointer is over nothing; an unchanged target sends nothing.
void MouseScreenComponent::updateRollover(InputableComponent* target, std::int32_t modifiers, std::int32_t x,
                                          std::int32_t y)
{
    if (target == rollover_)
        return;
    if (rollover_ && !subtreeContains(rollover_))
        rollover_ = nullptr;
    if (rollover_)
        send(rollover_, MouseEvent::Exited, modifiers, 0, 0, 0, 0);
    rollover_ = target;
    // The Exited handler can change the tree, so the new target is checked before it is entered.
    if (rollover_ && !subtreeContains(rollover_))
        rollover_ = nullptr;
    if (rollover_)
        send(rollover_, MouseEvent::Entered, modifiers, x, y, 0, 0);
}

// Refuses while a capture is held, even by the same component. The rollover moves to the new
// holder first, since moves leave it alone once the capture is set.
bool MouseScreenComponent::setMouseCapture(InputableComponent* component)
{
    if (capture_)
        return false;
    updateRollover(component, lastModifiers_, lastX_, lastY_);
    capture_ = component;
    return true;
}

// Only the holder can release. The rollover stood still during the capture, so a hit test at the
// last pointer position catches it up.
void MouseScreenComponent::releaseMouseCapture(InputableComponent* component)
{
    if (!component || component != capture_)
        return;
    capture_ = nullptr;
    std::int32_t lx = 0, ly = 0;
    InputableComponent* hit = findMouseTarget(lastX_, lastY_, &lx, &ly);
    updateRollover(hit, lastModifiers_, lx, ly);
}

bool MouseScreenComponent::hasFocus()
{
    return visible_ && keyEnabled_ && windowFocused_;
}

void MouseScreenComponent::setImePosition(std::int32_t x, std::int32_t y)
{
    platform::setTextInputPosition(gameScreen_->getHandle(), x, y);
}

void MouseScreenComponent::repaintDirtyRects()
{
    // Components may have moved under a pointer that stood still.
    if (repaintPending_ && !capture_) {
        // Done before the base class paints, so that areas the rollover handlers mark dirty are
        // painted in this same pass.
        std::int32_t lx = 0, ly = 0;
        InputableComponent* hit = findMouseTarget(lastX_, lastY_, &lx, &ly);
        updateRollover(hit, lastModifiers_, lx, ly);
    }
    ScreenComponent::repaintDirtyRects();
}

// For Pressed and Released the code is a virtual key, for Typed a character. Without a target from
// findKeyTarget the key is dropped.
void MouseScreenComponent::routeKey(std::int32_t kind, WPARAM code, bool repeat)
{
    KeyEvent event;
    event.kind = kind;
    event.code = static_cast<std::int32_t>(code);
    event.repeat = repeat ? 1 : 0;
    if (InputableComponent* target = findKeyTarget(event)) {
        event.source = target;
        target->fireKeyEvent(event);
    }
}

// Ignores a repeated WM_SETFOCUS and one whose previous window is this one. The flag is set even
// when the screen is hidden or takes no keys; just the events are skipped then.
void MouseScreenComponent::onSetFocus(WindowHandle window, WindowHandle previous)
{
    if (previous == window || windowFocused_)
        return;
    windowFocused_ = true;
    if (visible_ && keyEnabled_) {
        FocusEvent event;
        event.source = this;
        event.kind = FocusEvent::Gained;
        fireFocusEvent(event);
        fireFocusChainEvent(FocusEvent::Gained);
    }
}

void MouseScreenComponent::onKillFocus(WindowHandle window, WindowHandle next)
{
    if (next == window || !windowFocused_)
        return;
    windowFocused_ = false;
    if (visible_ && keyEnabled_) {
        FocusEvent event;
        event.source = this;
        event.kind = FocusEvent::Lost;
        fireFocusEvent(event);
        fireFocusChainEvent(FocusEvent::Lost);
    }
}

// A later caller replaces the current holder without telling it. The listener is kept as a plain
// pointer and must live until the input ends.
void MouseScreenComponent::beginTextInput(InputableComponent& component, TextInputListener& listener)
{
    textInputHolder_ = &component;
    textInputListener_ = &listener;
    platform::startTextInput(gameScreen_->getHandle());
}

void MouseScreenComponent::endTextInput(InputableComponent& component)
{
    // A component that has already been replaced must not stop its successor's input.
    if (textInputHolder_ == &component)
        dropTextInput();
}

void MouseScreenComponent::dropTextInput()
{
    if (!textInputHolder_)
        return;
    // Cleared before the platform call, so a composition message arriving during it finds no
    // listener.
    textInputHolder_ = nullptr;
    textInputListener_ = nullptr;
    platform::stopTextInput(gameScreen_->getHandle());
}

void MouseScreenComponent::onComposition(WindowHandle window)
{
    if (!textInputListener_)
        return;
    CompositionEvent event;
    event.source = textInputHolder_;
    platform::getComposition(window, &event.text, &event.cursor);
    postCompositionEvent(textInputListener_, event);
}

// Forgets a component that is being destroyed, without sending it Exited or any other mouse event.
// A text input holder goes through dropTextInput, so the platform's input stops as well.
void MouseScreenComponent::componentDestroyed(Component* component)
{
    if (textInputHolder_ == component)
        dropTextInput();
    ScreenComponent::componentDestroyed(component);
    if (rollover_ == component)
        rollover_ = nullptr;
    if (leftPressTarget_ == component)
        leftPressTarget_ = nullptr;
    if (rightPressTarget_ == component)
        rightPressTarget_ = nullptr;
    if (capture_ == component)
        capture_ = nullptr;
}

} // namespace zolib2
