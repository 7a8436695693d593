/*
 * Keeps a tree of rectangles, reports changed areas to its root and paints itself back to front.
 * Setters lead to invalidateRect, which climbs to the root, looks for the frontmost opaque
 * component covering the area and hands both to addDirtyRect; painting can later start at that
 * component. bounds_ lies in a component's own coordinates, and x_ and y_ shift these into the
 * parent's. Parent and child links are plain pointers without ownership. The Later setters only
 * record values until commitPendingChanges applies them together.
 */
#include "baselib/ui/Component.h"

#include "baselib/image/Image.h"

#include <algorithm>

namespace zolib2 {
namespace {

// Built on first use, so components created during static initialization find it ready. The list
// does not own its watchers, so each must be removed before it dies.
std::vector<ComponentWatcher*>& watchers()
{
    static std::vector<ComponentWatcher*> list;
    return list;
}

// Summed in 64 bits: a chain of locations may pass either end of the int range.
void absoluteLocation(const Component* component, std::int64_t& x, std::int64_t& y)
{
    x = y = 0;
    for (const Component* c = component; c; c = c->getParent()) {
        x += c->getX();
        y += c->getY();
    }
}

} // namespace

Component::Component() = default;

Component::~Component()
{
    // Comes before the children are let go, so that removeChild can still invalidate their areas
    // as well. The children are orphaned, not deleted.
    if (parent_)
        parent_->removeChild(this);
    for (Component* child : children_)
        child->parent_ = nullptr;
    children_.clear();
    // A copy: a watcher may remove itself when told.
    const std::vector<ComponentWatcher*> list = watchers();
    // Derived parts are already destroyed at this point, so the pointer serves watchers only to
    // recognise the component.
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
    // Differences are old minus new, so that adding them to the new position gives the old one: a
    // move from 10 to 30 passes -20. They are 64-bit because two ints can lie further apart than
    // an int holds.
    std::int64_t dx = std::int64_t(x_) - x, dy = std::int64_t(y_) - y;
    x_ = x;
    y_ = y;
    invalidateGeometryChange(dx, dy, 0, 0);
}

void Component::setSize(std::int32_t width, std::int32_t height)
{
    std::int64_t dw = std::int64_t(bounds_.width) - width, dh = std::int64_t(bounds_.height) - height;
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
    invalidateGeometryChange(std::int64_t(old.x) - rect.x, std::int64_t(old.y) - rect.y,
                             std::int64_t(old.width) - rect.width, std::int64_t(old.height) - rect.height);
}

void Component::setLocationAndSize(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    std::int64_t dx = std::int64_t(x_) - x, dy = std::int64_t(y_) - y;
    std::int64_t dw = std::int64_t(bounds_.width) - width, dh = std::int64_t(bounds_.height) - height;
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
    // repaintTree does nothing on an invisible component, so hiding must invalidate before the
    // flag falls and showing after it rises.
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
    // The same order as in setVisible: repaintTree reaches the children only while
    // childrenVisible_ is set.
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
    // The siblings are sorted by depth, so the component is taken out, changed and inserted again.
    // The local copy is needed because removeChild clears parent_.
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
    // Mask bits: 1 for x, 2 for y, 4 for bounds, 8 for visibility. A second call before the commit
    // replaces the first.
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
    // Here the differences are new minus old and are negated when passed on. Location and bounds
    // add up: x_ going from 10 to 15 and bounds_.x from 0 to 3 give 8, and 3 - 8 = -5 seen from
    // the new location 15 is the old edge at 10.
    std::int64_t dx = 0, dy = 0, dw = 0, dh = 0;
    if ((pendingMask_ & 1) && pendingX_ != x_) {
        dx += std::int64_t(pendingX_) - x_;
        x_ = pendingX_;
    }
    if ((pendingMask_ & 2) && pendingY_ != y_) {
        dy += std::int64_t(pendingY_) - y_;
        y_ = pendingY_;
    }
    if ((pendingMask_ & 4) && pendingBounds_ != bounds_) {
        dx += std::int64_t(pendingBounds_.x) - bounds_.x;
        dy += std::int64_t(pendingBounds_.y) - bounds_.y;
        dw = std::int64_t(pendingBounds_.width) - bounds_.width;
        dh = std::int64_t(pendingBounds_.height) - bounds_.height;
        bounds_ = pendingBounds_;
    }
    bool visibilityChanged = false;
    bool turnedOff = false;
    if ((pendingMask_ & 8) && pendingVisible_ != visible_) {
        visibilityChanged = true;
        // Showing takes effect now but hiding only after the invalidation below, which needs the
        // component visible.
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
    // Refusing a child that contains this component keeps the tree free of cycles, on which the
    // walks up to the root would not end.
    if (!child || child == this || child->subtreeContains(this))
        return;
    if (child->parent_)
        child->parent_->removeChild(child);
    // Depths run from high to low, and a new child goes behind its equals: adding 3 to 5, 3, 3, 1
    // puts it just before the 1. Painting follows this order, so lower depths, and later ones
    // among equals, lie on top.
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
    // Invalidated while still linked, since the area reaches the root through parent_.
    child->repaintTree(false);
    child->parent_ = nullptr;
    // Erased by value, as the iterator would not survive a change to the list during repaintTree.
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
    std::int64_t ax = 0, ay = 0;
    // The sum leaves out bounds_, so this is the origin of the component's own coordinates, not
    // its top-left corner.
    absoluteLocation(this, ax, ay);
    if (x)
        *x = saturateToInt32(ax);
    if (y)
        *y = saturateToInt32(ay);
}

void Component::translateToRoot(std::int32_t& x, std::int32_t& y) const
{
    std::int64_t ax = 0, ay = 0;
    // The root's own location counts here, unlike in the rectangles given to addDirtyRect.
    absoluteLocation(this, ax, ay);
    x = saturateToInt32(x + ax);
    y = saturateToInt32(y + ay);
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
    // Naming itself as the start of painting makes invalidateRect skip the search for a cover, and
    // with it the check whether something in front hides the area.
    if (!r.isEmpty())
        invalidateRect(r, this, this);
}

void Component::repaintTree(bool opaque)
{
    if (!visible_)
        return;
    // Children that are clipped stay within bounds_, which is invalidated below; unclipped ones
    // may reach beyond it and need their own turn.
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
    // Not cut to bounds_, unlike in repaint, so an area outside the component can be given.
    Rect r = rect ? *rect : bounds_;
    if (!r.isEmpty())
        invalidateRect(r, nullptr, this);
}

void Component::invalidateRect(WideRect rect, Component* paintFrom, Component* subject)
{
    if (!visible_)
        return;
    Component* c = this;
    while (c->parent_) {
        // Each step moves into the parent's coordinates: a left edge of 0 in a component at 10,
        // whose parent sits at 100 below the root, becomes 10 and then 110.
        rect = rect.moved(c->x_, c->y_);
        Component* parent = c->parent_;
        if (parent->clipChildren_) {
            rect = rect.intersect(WideRect(parent->bounds_));
            if (rect.isEmpty())
                return;
        }
        c = parent;
        if (!c->visible_)
            return;
    }
    // c is the root; rect is in its coordinates. What lies beyond the int
    // range is on no screen.
    const Rect dirty = rect.narrow();
    if (dirty.isEmpty())
        return;
    if (paintFrom || !subject) {
        c->addDirtyRect(dirty, paintFrom);
        return;
    }
    bool subjectPassed = false;
    // The search expects the parent's coordinates and subtracts the location itself, so the root's
    // is added first.
    Component* cover = c->findOpaqueCover(WideRect(dirty).moved(c->x_, c->y_), subject, subjectPassed);
    // Not having passed the subject means that an opaque component in front covers the whole area,
    // or that the subject's branch is hidden; neither needs a repaint.
    if (!subjectPassed)
        return;
    c->addDirtyRect(dirty, cover);
}

Component* Component::findOpaqueCover(WideRect rect, const Component* subject, bool& subjectPassed)
{
    if (!visible_)
        return nullptr;
    rect = rect.moved(-std::int64_t(x_), -std::int64_t(y_));
    if (childrenVisible_) {
        // Runs against the painting order, children before their parent, so the first match is the
        // frontmost.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it)
            if (Component* found = (*it)->findOpaqueCover(rect, subject, subjectPassed))
                return found;
    }
    // Marked before the test below, so an opaque subject can be its own cover.
    if (this == subject)
        subjectPassed = true;
    // One component must cover the whole area; two that cover half each do not count.
    if (opaque_ && !bounds_.isEmpty() && WideRect(bounds_).containsRect(rect))
        return this;
    return nullptr;
}

void Component::invalidateGeometryChange(std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh)
{
    if (!visible_)
        return;
    // Unclipped children move along with the origin and may lie outside bounds_. A pure size
    // change leaves them in place.
    if (childrenVisible_ && !clipChildren_ && (dx || dy))
        for (Component* child : children_)
            child->invalidateGeometryChange(dx, dy, 0, 0);
    const WideRect now(bounds_);
    const WideRect old{now.x + dx, now.y + dy, now.width + dw, now.height + dh};
    if (!now.isEmpty()) {
        // Overlapping areas go out as one: a width of 20 moved by 5 gives 25. Moved by 500 it
        // gives two areas of 20, which spares the space between them.
        if (old.overlaps(now)) {
            invalidateRect(old.unite(now), nullptr, this);
        } else {
            invalidateRect(now, nullptr, this);
            if (!old.isEmpty())
                invalidateRect(old, nullptr, this);
        }
    } else if (!old.isEmpty()) {
        invalidateRect(old, nullptr, this);
    }
}

void Component::paintTree(Image& target, Component*& paintFrom)
{
    // paintFrom is shared by the whole recursion. While it is set, components are walked but not
    // painted; reaching the named one clears it, and everything later in the order paints.
    if (paintFrom == this) {
        if (!visible_)
            return;
        paintFrom = nullptr;
    }
    if (!visible_)
        return;
    // A leaf that comes before the starting component has nothing to paint or to search.
    if (children_.empty() && paintFrom)
        return;
    const int originX = target.originX, originY = target.originY;
    // A subtree whose origin would leave the int range lies on no picture.
    const std::int64_t newX = std::int64_t(originX) + x_, newY = std::int64_t(originY) + y_;
    if (newX != saturateToInt32(newX) || newY != saturateToInt32(newY))
        return;
    const Rect clip{target.clipX, target.clipY, target.clipWidth, target.clipHeight};
    target.originX = static_cast<int>(newX);
    target.originY = static_cast<int>(newY);
    Rect narrowed = WideRect(clip).intersect(WideRect(bounds_).moved(newX, newY)).narrow();
    target.setClip(narrowed.x, narrowed.y, std::max(narrowed.width, 0), std::max(narrowed.height, 0));
    // An empty clip skips only this component's own painting, since unclipped children may still
    // be in view.
    if (!paintFrom && !narrowed.isEmpty())
        paint(target);
    // Unclipped children get the caller's clip back; clipped ones keep the narrowed one until
    // after the loop.
    if (!clipChildren_)
        target.setClip(clip.x, clip.y, clip.width, clip.height);
    // The index and the size read anew each round allow children_ to change during painting, which
    // would invalidate an iterator.
    if (childrenVisible_)
        for (size_t i = 0; i < children_.size(); ++i)
            children_[i]->paintTree(target, paintFrom);
    if (clipChildren_)
        target.setClip(clip.x, clip.y, clip.width, clip.height);
    // Siblings painted next count from the parent's origin, so it must be put back.
    target.originX = originX;
    target.originY = originY;
}

void Component::paintTo(Image& target, Component* paintFrom)
{
    // Subtracting the origin brings the clip into the coordinates in which this component's
    // location is given, as findOpaqueCover expects.
    const WideRect clip = WideRect(Rect{target.clipX, target.clipY, target.clipWidth, target.clipHeight})
                              .moved(-std::int64_t(target.originX), -std::int64_t(target.originY));
    Component* from = paintFrom;
    if (!from) {
        bool passed = false;
        from = findOpaqueCover(clip, nullptr, passed);
    }
    paintTree(target, from);
    // Still set after the pass, the start was never reached, for instance because it has been
    // hidden or removed, and nothing was painted. A fresh search then supplies a new start, or
    // none, which paints the tree from the back.
    if (from) {
        bool passed = false;
        from = findOpaqueCover(clip, nullptr, passed);
        paintTree(target, from);
    }
}

} // namespace zolib2
