/*
 * Finds the component that a mouse or key event is for, keeps the keyboard focus and posts events
 * to listeners. The focus is a chain of focusedChild_ links: a component has it when the links
 * from the root down lead to it. requestFocus climbs to the root and sets the links on the way
 * back, findKeyTarget follows them down, and the mouse search goes by position instead. Links are
 * set through storeFocusedChild, whose back-pointers in focusHolders_ let the destructor clear
 * links to a component that goes away.
 */
#include "baselib/ui/InputableComponent.h"

#include "baselib/loop/FocusEventMessage.h"
#include "baselib/loop/KeyEventMessage.h"
#include "baselib/loop/MouseEventMessage.h"

#include <algorithm>

namespace zolib2 {
namespace {

// A null listener or one already in the list is ignored, so adding it twice doesn't deliver an
// event twice.
template <typename Listener> void addUnique(std::vector<Listener*>& list, Listener* listener)
{
    if (listener && std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
}

template <typename Listener> void removeFirst(std::vector<Listener*>& list, Listener* listener)
{
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end())
        list.erase(it);
}

} // namespace

InputableComponent::~InputableComponent()
{
    // Clears the links directly: storeFocusedChild would erase from focusHolders_ while this loop
    // runs over it.
    for (InputableComponent* holder : focusHolders_)
        if (holder->focusedChild_ == this)
            holder->focusedChild_ = nullptr;
    // Takes this component out of its focused child's focusHolders_; otherwise that child's
    // destructor would later write to a destroyed object.
    storeFocusedChild(nullptr);
}

// Keeps both sides in step: this component is in the child's focusHolders_ as long as
// focusedChild_ points at that child. It posts no events.
void InputableComponent::storeFocusedChild(InputableComponent* child)
{
    if (child == focusedChild_)
        return;
    if (focusedChild_)
        std::erase(focusedChild_->focusHolders_, this);
    focusedChild_ = child;
    if (child && std::find(child->focusHolders_.begin(), child->focusHolders_.end(), this) ==
                     child->focusHolders_.end())
        child->focusHolders_.push_back(this);
}

// Null both at the root and under a parent that takes no input; callers that must tell these apart
// test parent_ first.
InputableComponent* InputableComponent::inputableParent() const
{
    return dynamic_cast<InputableComponent*>(parent_);
}

bool InputableComponent::containsPoint(std::int32_t, std::int32_t)
{
    return true;
}

// Only passes the request up. An override further up has to do the capture; without one the answer
// is false.
bool InputableComponent::setMouseCapture(InputableComponent* component)
{
    InputableComponent* parent = inputableParent();
    return parent ? parent->setMouseCapture(component) : false;
}

void InputableComponent::releaseMouseCapture(InputableComponent* component)
{
    if (InputableComponent* parent = inputableParent())
        parent->releaseMouseCapture(component);
}

bool InputableComponent::hasFocus()
{
    if (!visible_ || !keyEnabled_)
        return false;
    // A visible root with keys enabled counts as having the focus.
    if (!parent_)
        return true;
    InputableComponent* parent = inputableParent();
    if (!parent)
        return false;
    return parent->focusedChild_ == this && parent->hasFocus();
}

bool InputableComponent::requestFocus(bool* changed)
{
    bool localChanged = false;
    // The recursive call and the test after it need a flag even when the caller passes null.
    bool& c = changed ? *changed : localChanged;
    if (!visible_ || !keyEnabled_) {
        c = false;
        return false;
    }
    if (!parent_) {
        c = false;
        return hasFocus();
    }
    InputableComponent* parent = inputableParent();
    if (!parent) {
        c = false;
        return false;
    }
    // The chain is resolved from the top down: events go out at the highest
    // link that changes while the window has the focus.
    bool r = parent->requestFocus(&c);
    if (r && !c) {
        // If this was already the focused child, c stays false and the next link down may still
        // post its events.
        c = parent->setFocusedChild(this, true);
        return r;
    }
    // When the chain above lacks the focus, the link is stored all the same, so this component has
    // the focus once that chain gets it.
    parent->storeFocusedChild(this);
    return r;
}

void InputableComponent::transferFocus()
{
    if (InputableComponent* parent = inputableParent())
        parent->reassignFocus(this);
}

bool InputableComponent::interceptKeyEvent(const KeyEvent&)
{
    return false;
}

bool InputableComponent::acceptKeyEvent(const KeyEvent&)
{
    return true;
}

// Adds this component's location to get the parent's coordinates, and each ancestor does the same:
// x 47 in a component at 100 becomes 147. The sum is taken in 64 bits and limited to 32.
void InputableComponent::setImePosition(std::int32_t x, std::int32_t y)
{
    if (InputableComponent* parent = inputableParent())
        parent->setImePosition(saturateToInt32(std::int64_t(x) + x_), saturateToInt32(std::int64_t(y) + y_));
}

void InputableComponent::addMouseListener(MouseListener* listener)
{
    addUnique(mouseListeners_, listener);
}
void InputableComponent::removeMouseListener(MouseListener* listener)
{
    removeFirst(mouseListeners_, listener);
}
void InputableComponent::addKeyListener(KeyListener* listener)
{
    addUnique(keyListeners_, listener);
}
void InputableComponent::removeKeyListener(KeyListener* listener)
{
    removeFirst(keyListeners_, listener);
}
void InputableComponent::addFocusListener(FocusListener* listener)
{
    addUnique(focusListeners_, listener);
}
void InputableComponent::removeFocusListener(FocusListener* listener)
{
    removeFirst(focusListeners_, listener);
}

void InputableComponent::fireMouseEvent(const MouseEvent& event)
{
    if (mouseEnabled_)
        postMouseEvent(mouseListeners_, event);
}

void InputableComponent::fireKeyEvent(const KeyEvent& event)
{
    if (keyEnabled_)
        postKeyEvent(keyListeners_, event);
}

// Unlike mouse and key events, these go out even when the component is disabled.
void InputableComponent::fireFocusEvent(const FocusEvent& event)
{
    postFocusEvent(focusListeners_, event);
}

InputableComponent* InputableComponent::findMouseTarget(std::int32_t x, std::int32_t y, std::int32_t* localX,
                                                        std::int32_t* localY)
{
    return findMouseTargetAt(x, y, localX, localY);
}

InputableComponent* InputableComponent::findMouseTargetAt(std::int64_t x, std::int64_t y,
                                                          std::int32_t* localX, std::int32_t* localY)
{
    // A transparent or invisible component hides its whole subtree from the mouse.
    if (mouseTransparent_ || !visible_)
        return nullptr;
    const std::int64_t px = x - x_, py = y - y_;
    // Only a point that 32 bits hold can be handed out as the local point.
    bool inside =
        WideRect(bounds_).contains(px, py) && px == saturateToInt32(px) && py == saturateToInt32(py);
    // Children may reach beyond the bounds, so a point outside still goes on to them unless they
    // are clipped.
    if (!inside && (clipChildren_ || children_.empty()))
        return nullptr;
    // With the mouse disabled the children are skipped, but this component can still be the hit;
    // fireMouseEvent then drops the event.
    if (childrenVisible_ && mouseEnabled_) {
        // Goes from the last child to the first, so a later child wins where two overlap.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            auto* child = dynamic_cast<InputableComponent*>(*it);
            if (!child)
                continue;
            if (InputableComponent* hit = child->findMouseTargetAt(px, py, localX, localY))
                return hit;
        }
    }
    // A null result here sends the parent's loop on to the next child at the same point.
    if (!inside || !containsPoint(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)))
        return nullptr;
    if (localX)
        *localX = static_cast<std::int32_t>(px);
    if (localY)
        *localY = static_cast<std::int32_t>(py);
    return this;
}

InputableComponent* InputableComponent::findKeyTarget(const KeyEvent& event)
{
    if (!visible_ || !keyEnabled_)
        return nullptr;
    if (interceptKeyEvent(event))
        return this;
    // A removed child may still be the focused child, hence the hasChild test. If the child finds
    // no target, the key falls back to this component.
    if (focusedChild_ && hasChild(focusedChild_))
        if (InputableComponent* target = focusedChild_->findKeyTarget(event))
            return target;
    return acceptKeyEvent(event) ? this : nullptr;
}

// Starts below this component, which gets no event itself, and stops at a link to something no
// longer its child.
void InputableComponent::fireFocusChainEvent(std::int32_t kind)
{
    InputableComponent* current = this;
    while (current->focusedChild_ && current->hasChild(current->focusedChild_)) {
        InputableComponent* child = current->focusedChild_;
        FocusEvent event;
        event.source = child;
        event.kind = kind;
        child->fireFocusEvent(event);
        current = child;
    }
}

bool InputableComponent::setFocusedChild(InputableComponent* child, bool notify)
{
    if (!notify) {
        storeFocusedChild(child);
        return false;
    }
    if (child == focusedChild_)
        return false;
    // Lost has to go out before the link changes, because the events follow the current links;
    // Gained goes out after it for the same reason.
    if (focusedChild_)
        fireFocusChainEvent(FocusEvent::Lost);
    storeFocusedChild(child);
    if (child)
        fireFocusChainEvent(FocusEvent::Gained);
    return true;
}

void InputableComponent::reassignFocus(InputableComponent* leaving)
{
    // Another child has the focus, so there is nothing to hand over.
    if (focusedChild_ && focusedChild_ != leaving)
        return;
    InputableComponent* pick = nullptr;
    // Takes the last child that is visible and has keys enabled, leaving out the one that gives up
    // the focus.
    for (auto it = children_.rbegin(); it != children_.rend() && !pick; ++it) {
        auto* child = dynamic_cast<InputableComponent*>(*it);
        if (child && child != leaving && child->keyEnabled_ && child->visible_)
            pick = child;
    }
    // Without the focus here the new link is stored silently, as no component below gains or loses
    // anything.
    if (!hasFocus()) {
        storeFocusedChild(pick);
        return;
    }
    // True only when both are null: the focused child can only be the leaving one here, and that
    // is never picked.
    if (pick == focusedChild_)
        return;
    if (focusedChild_)
        fireFocusChainEvent(FocusEvent::Lost);
    storeFocusedChild(pick);
    if (pick)
        fireFocusChainEvent(FocusEvent::Gained);
}

} // namespace zolib2
