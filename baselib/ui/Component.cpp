#include "baselib/ui/Component.h"

#include "baselib/image/Image.h"

#include <algorithm>

namespace zolib2 {
namespace {

std::vector<ComponentWatcher*>& watchers()
{
    static std::vector<ComponentWatcher*> list;
    return list;
}

bool overlaps(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

Component::Component() = default;

Component::~Component()
{
    if (parent_)
        parent_->removeChild(this);
    for (Component* child : children_)
        child->parent_ = nullptr;
    children_.clear();
    // A copy: a watcher may remove itself when told.
    const std::vector<ComponentWatcher*> list = watchers();
    for (ComponentWatcher* watcher : list)
        watcher->componentDestroyed(this);
}

void Component::addWatcher(ComponentWatcher* watcher)
{
    if (std::find(watchers().begin(), watchers().end(), watcher) == watchers().end())
        watchers().push_back(watcher);
}

void Component::removeWatcher(ComponentWatcher* watcher)
{
    std::erase(watchers(), watcher);
}

void Component::paint(Image&) {}

void Component::addDirtyRect(const Rect&, Component*) {}

void Component::setLocation(std::int32_t x, std::int32_t y)
{
    std::int32_t dx = x_ - x, dy = y_ - y;
    x_ = x;
    y_ = y;
    invalidateGeometryChange(dx, dy, 0, 0);
}

void Component::setSize(std::int32_t width, std::int32_t height)
{
    std::int32_t dw = bounds_.width - width, dh = bounds_.height - height;
    bounds_.width = width;
    bounds_.height = height;
    invalidateGeometryChange(0, 0, dw, dh);
}

void Component::setBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    setBoundsRect(Rect{x, y, width, height});
}

void Component::setBoundsRect(const Rect& rect)
{
    Rect old = bounds_;
    bounds_ = rect;
    invalidateGeometryChange(old.x - rect.x, old.y - rect.y, old.width - rect.width,
                             old.height - rect.height);
}

void Component::setLocationAndSize(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    std::int32_t dx = x_ - x, dy = y_ - y, dw = bounds_.width - width, dh = bounds_.height - height;
    x_ = x;
    y_ = y;
    bounds_.width = width;
    bounds_.height = height;
    invalidateGeometryChange(dx, dy, dw, dh);
}

void Component::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    if (!visible) {
        repaintTree(false);
        visible_ = false;
    } else {
        visible_ = true;
        repaintTree(true);
    }
}

void Component::setChildrenVisible(bool visible)
{
    if (visible == childrenVisible_)
        return;
    if (!visible) {
        repaintTree(false);
        childrenVisible_ = false;
    } else {
        childrenVisible_ = true;
        repaintTree(true);
    }
}

void Component::setDepth(std::int32_t depth)
{
    if (Component* parent = parent_) {
        parent->removeChild(this);
        depth_ = depth;
        parent->addChild(this);
    } else {
        depth_ = depth;
    }
    if (visible_)
        repaint();
}

void Component::setLocationLater(std::int32_t x, std::int32_t y)
{
    pendingX_ = x;
    pendingY_ = y;
    pendingMask_ |= 1 | 2;
}

void Component::setBoundsLater(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    setBoundsRectLater(Rect{x, y, width, height});
}

void Component::setBoundsRectLater(const Rect& rect)
{
    pendingBounds_ = rect;
    pendingMask_ |= 4;
}

void Component::setVisibleLater(bool visible)
{
    pendingVisible_ = visible;
    pendingMask_ |= 8;
}

bool Component::commitPendingChanges()
{
    if (pendingMask_ == 0)
        return false;
    std::int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    if ((pendingMask_ & 1) && pendingX_ != x_) {
        dx += pendingX_ - x_;
        x_ = pendingX_;
    }
    if ((pendingMask_ & 2) && pendingY_ != y_) {
        dy += pendingY_ - y_;
        y_ = pendingY_;
    }
    if ((pendingMask_ & 4) && pendingBounds_ != bounds_) {
        dx += pendingBounds_.x - bounds_.x;
        dy += pendingBounds_.y - bounds_.y;
        dw = pendingBounds_.width - bounds_.width;
        dh = pendingBounds_.height - bounds_.height;
        bounds_ = pendingBounds_;
    }
    bool visibilityChanged = false;
    bool turnedOff = false;
    if ((pendingMask_ & 8) && pendingVisible_ != visible_) {
        visibilityChanged = true;
        if (pendingVisible_)
            visible_ = true;
        else
            turnedOff = true;
    }
    bool invalidated = false;
    if (dx || dy || dw || dh) {
        invalidateGeometryChange(-dx, -dy, -dw, -dh);
        invalidated = true;
    } else if (visibilityChanged) {
        repaintTree(false);
        invalidated = true;
    }
    if (turnedOff)
        visible_ = false;
    pendingMask_ = 0;
    return invalidated;
}

void Component::addChild(Component* child)
{
    if (!child || child == this || child->subtreeContains(this))
        return;
    if (child->parent_)
        child->parent_->removeChild(child);
    auto at = std::find_if(children_.begin(), children_.end(),
                           [child](const Component* c) { return c->depth_ < child->depth_; });
    children_.insert(at, child);
    child->parent_ = this;
    if (child->visible_)
        child->repaintTree(false);
}

void Component::removeChild(Component* child)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    child->repaintTree(false);
    child->parent_ = nullptr;
    std::erase(children_, child);
}

void Component::removeAllChildren()
{
    for (Component* child : children_)
        if (child->visible_)
            child->repaintTree(false);
    for (Component* child : children_)
        child->parent_ = nullptr;
    children_.clear();
}

bool Component::subtreeContains(const Component* component) const
{
    for (const Component* c = component; c; c = c->parent_)
        if (c == this)
            return true;
    return false;
}

bool Component::hasChild(const Component* component) const
{
    return component && component->parent_ == this;
}

Component* Component::getRoot()
{
    Component* c = this;
    while (c->parent_)
        c = c->parent_;
    return c;
}

void Component::getAbsoluteLocation(std::int32_t* x, std::int32_t* y) const
{
    std::int32_t ax = 0, ay = 0;
    for (const Component* c = this; c; c = c->parent_) {
        ax += c->x_;
        ay += c->y_;
    }
    if (x)
        *x = ax;
    if (y)
        *y = ay;
}

void Component::translateToRoot(std::int32_t& x, std::int32_t& y) const
{
    std::int32_t ax = 0, ay = 0;
    getAbsoluteLocation(&ax, &ay);
    x += ax;
    y += ay;
}

void Component::repaint(const Rect* rect)
{
    Rect r = rect ? rect->intersect(bounds_) : bounds_;
    if (!r.isEmpty())
        invalidateRect(r, nullptr, this);
}

void Component::repaintOpaque(const Rect* rect)
{
    Rect r = rect ? rect->intersect(bounds_) : bounds_;
    if (!r.isEmpty())
        invalidateRect(r, this, this);
}

void Component::repaintTree(bool opaque)
{
    if (!visible_)
        return;
    if (childrenVisible_ && !clipChildren_)
        for (Component* child : children_)
            child->repaintTree(opaque);
    if (!bounds_.isEmpty()) {
        if (opaque)
            repaintOpaque();
        else
            repaint();
    }
}

void Component::invalidateArea(const Rect* rect)
{
    Rect r = rect ? *rect : bounds_;
    if (!r.isEmpty())
        invalidateRect(r, nullptr, this);
}

void Component::invalidateRect(Rect rect, Component* paintFrom, Component* subject)
{
    if (!visible_)
        return;
    Component* c = this;
    while (c->parent_) {
        rect.x += c->x_;
        rect.y += c->y_;
        Component* parent = c->parent_;
        if (parent->clipChildren_) {
            rect = rect.intersect(parent->bounds_);
            if (rect.isEmpty())
                return;
        }
        c = parent;
        if (!c->visible_)
            return;
    }
    // c is the root; rect is in its coordinates.
    if (paintFrom || !subject) {
        c->addDirtyRect(rect, paintFrom);
        return;
    }
    bool subjectPassed = false;
    Rect inParent{rect.x + c->x_, rect.y + c->y_, rect.width, rect.height};
    Component* cover = c->findOpaqueCover(inParent, subject, subjectPassed);
    if (!subjectPassed)
        return;
    c->addDirtyRect(rect, cover);
}

Component* Component::findOpaqueCover(Rect rect, const Component* subject, bool& subjectPassed)
{
    if (!visible_)
        return nullptr;
    rect.x -= x_;
    rect.y -= y_;
    if (childrenVisible_) {
        for (auto it = children_.rbegin(); it != children_.rend(); ++it)
            if (Component* found = (*it)->findOpaqueCover(rect, subject, subjectPassed))
                return found;
    }
    if (this == subject)
        subjectPassed = true;
    if (opaque_ && !bounds_.isEmpty() && bounds_.containsRect(rect))
        return this;
    return nullptr;
}

void Component::invalidateGeometryChange(std::int32_t dx, std::int32_t dy, std::int32_t dw, std::int32_t dh)
{
    if (!visible_)
        return;
    if (childrenVisible_ && !clipChildren_ && (dx || dy))
        for (Component* child : children_)
            child->invalidateGeometryChange(dx, dy, 0, 0);
    Rect old{bounds_.x + dx, bounds_.y + dy, bounds_.width + dw, bounds_.height + dh};
    if (!bounds_.isEmpty()) {
        if (overlaps(old, bounds_)) {
            Rect both = old.unite(bounds_);
            invalidateArea(&both);
        } else {
            invalidateRect(bounds_, nullptr, this);
            invalidateArea(&old);
        }
    } else if (!old.isEmpty()) {
        invalidateArea(&old);
    }
}

void Component::paintTree(Image& target, Component*& paintFrom)
{
    if (paintFrom == this) {
        if (!visible_)
            return;
        paintFrom = nullptr;
    }
    if (!visible_)
        return;
    if (children_.empty() && paintFrom)
        return;
    const int originX = target.originX, originY = target.originY;
    const Rect clip{target.clipX, target.clipY, target.clipWidth, target.clipHeight};
    target.originX += x_;
    target.originY += y_;
    Rect narrowed = clip.intersect(
        Rect{bounds_.x + target.originX, bounds_.y + target.originY, bounds_.width, bounds_.height});
    target.setClip(narrowed.x, narrowed.y, std::max(narrowed.width, 0), std::max(narrowed.height, 0));
    if (!paintFrom && !narrowed.isEmpty())
        paint(target);
    if (!clipChildren_)
        target.setClip(clip.x, clip.y, clip.width, clip.height);
    if (childrenVisible_)
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->paintTree(target, paintFrom);
    if (clipChildren_)
        target.setClip(clip.x, clip.y, clip.width, clip.height);
    target.originX = originX;
    target.originY = originY;
}

void Component::paintTo(Image& target, Component* paintFrom)
{
    Rect clip{target.clipX - target.originX, target.clipY - target.originY, target.clipWidth,
              target.clipHeight};
    Component* from = paintFrom;
    if (!from) {
        bool passed = false;
        from = findOpaqueCover(clip, nullptr, passed);
    }
    paintTree(target, from);
    if (from) {
        bool passed = false;
        from = findOpaqueCover(clip, nullptr, passed);
        paintTree(target, from);
    }
}

} // namespace zolib2
