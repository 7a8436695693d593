// A component that takes input: hit testing, mouse capture, the keyboard
// focus along a chain of focused children, key routing, its listeners and
// the position of the input method's window.
#pragma once

#include "baselib/loop/FocusEvent.h"
#include "baselib/loop/KeyEvent.h"
#include "baselib/loop/MouseEvent.h"
#include "baselib/ui/Component.h"

#include <vector>

namespace zolib2 {

class MouseListener;
class KeyListener;
class FocusListener;

class InputableComponent : public Component {
public:
    InputableComponent() = default;
    // Leaves the parent's focus chain, so that a later component at the
    // same address is never taken for this one.
    ~InputableComponent() override;

    // Fine hit test in local coordinates, after the bounds test passed.
    virtual bool containsPoint(std::int32_t x, std::int32_t y);
    virtual bool setMouseCapture(InputableComponent* component);
    virtual void releaseMouseCapture(InputableComponent* component);
    virtual bool hasFocus();
    // Whether the chain up to the window has the focus; `changed` (may be
    // null) tells whether focus events were posted.
    virtual bool requestFocus(bool* changed = nullptr);
    virtual void transferFocus();
    // True: this component takes the key before its focused child.
    virtual bool interceptKeyEvent(const KeyEvent& event);
    virtual bool acceptKeyEvent(const KeyEvent& event);
    virtual void setImePosition(std::int32_t x, std::int32_t y);

    void addMouseListener(MouseListener* listener);
    void removeMouseListener(MouseListener* listener);
    void addKeyListener(KeyListener* listener);
    void removeKeyListener(KeyListener* listener);
    void addFocusListener(FocusListener* listener);
    void removeFocusListener(FocusListener* listener);

    void fireMouseEvent(const MouseEvent& event);
    void fireKeyEvent(const KeyEvent& event);
    void fireFocusEvent(const FocusEvent& event);

    // (x, y) in the parent's coordinates; the hit's local point goes out.
    InputableComponent* findMouseTarget(std::int32_t x, std::int32_t y, std::int32_t* localX,
                                        std::int32_t* localY);
    InputableComponent* findKeyTarget(const KeyEvent& event);

    void captureMouse() { setMouseCapture(this); }
    void releaseMouse() { releaseMouseCapture(this); }

    // Focus events (kind 0 gained, 1 lost) down the chain of focused children.
    void fireFocusChainEvent(std::int32_t kind);
    bool setFocusedChild(InputableComponent* child, bool notify);
    void reassignFocus(InputableComponent* leaving);

    void setMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
    void setMouseTransparent(bool transparent) { mouseTransparent_ = transparent; }
    void setKeyEnabled(bool enabled) { keyEnabled_ = enabled; }
    bool isMouseEnabled() const { return mouseEnabled_; }
    bool isMouseTransparent() const { return mouseTransparent_; }
    bool isKeyEnabled() const { return keyEnabled_; }
    InputableComponent* getFocusedChild() const { return focusedChild_; }

protected:
    InputableComponent* inputableParent() const;
    // Every change of focusedChild goes here, so that the child knows who
    // points at it and can be forgotten by all of them when destroyed.
    void storeFocusedChild(InputableComponent* child);

    bool mouseEnabled_ = true;
    bool mouseTransparent_ = false;
    bool keyEnabled_ = false;
    InputableComponent* focusedChild_ = nullptr;
    std::vector<MouseListener*> mouseListeners_;
    std::vector<KeyListener*> keyListeners_;
    std::vector<FocusListener*> focusListeners_;

private:
    // The hit test with the point in 64 bits, so that subtracting the
    // locations on the way down never wraps.
    InputableComponent* findMouseTargetAt(std::int64_t x, std::int64_t y, std::int32_t* localX,
                                          std::int32_t* localY);

    // The components whose focusedChild is this one: usually the parent,
    // but a removed child stays the focused child of its former parent.
    std::vector<InputableComponent*> focusHolders_;
};

} // namespace zolib2
