// A node of the retained-mode tree everything on the screen belongs to:
// geometry, visibility, children ordered by depth, painting of a subtree,
// and dirty rectangles reported to the root, skipping changes hidden under
// an opaque component.
#pragma once

#include "baselib/ui/Rect.h"

#include <cstdint>
#include <vector>

namespace zolib2 {

class Image;
class Component;

// Told about every component that is destroyed, so that it can drop any
// pointer it keeps to it (a new component may later get the same address).
class ComponentWatcher {
public:
    virtual ~ComponentWatcher() = default;
    virtual void componentDestroyed(Component* component) = 0;
};

class Component {
public:
    Component();
    // Removes it from its parent (invalidating its area) and detaches its children.
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Applies the deferred values; true when something was invalidated.
    virtual bool commitPendingChanges();
    virtual void paint(Image& target);
    // Only a root collects them; rect in the root's coordinates.
    virtual void addDirtyRect(const Rect& rect, Component* paintFrom);

    void setLocation(std::int32_t x, std::int32_t y);
    void setSize(std::int32_t width, std::int32_t height);
    void setBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void setBoundsRect(const Rect& rect);
    void setLocationAndSize(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void setVisible(bool visible);
    void setChildrenVisible(bool visible);
    void setOpaque(bool opaque) { opaque_ = opaque; }
    void setClipChildren(bool clip) { clipChildren_ = clip; }
    void setDepth(std::int32_t depth);

    void setLocationLater(std::int32_t x, std::int32_t y);
    void setBoundsLater(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void setBoundsRectLater(const Rect& rect);
    void setVisibleLater(bool visible);

    // Detaches the child from a former parent first; a component that would
    // contain this one is refused.
    void addChild(Component* child);
    void removeChild(Component* child);
    void removeAllChildren();
    bool subtreeContains(const Component* component) const;
    bool hasChild(const Component* component) const;
    Component* getRoot();
    // Both saturate at the ends of the int range.
    void getAbsoluteLocation(std::int32_t* x, std::int32_t* y) const;
    void translateToRoot(std::int32_t& x, std::int32_t& y) const;

    // rect in this component's coordinates, or null for the whole bounds.
    void repaint(const Rect* rect = nullptr);
    void repaintOpaque(const Rect* rect = nullptr);
    void repaintTree(bool opaque);
    void invalidateArea(const Rect* rect = nullptr);

    // Paints the subtree into the target, whose origin is this component's
    // parent's origin, starting at paintFrom (or at the frontmost opaque
    // cover of the target's clip).
    void paintTo(Image& target, Component* paintFrom = nullptr);

    Component* getParent() const { return parent_; }
    std::int32_t getX() const { return x_; }
    std::int32_t getY() const { return y_; }
    std::int32_t getDepth() const { return depth_; }
    const Rect& getBounds() const { return bounds_; }
    std::int32_t getWidth() const { return bounds_.width; }
    std::int32_t getHeight() const { return bounds_.height; }
    bool isVisible() const { return visible_; }
    bool isChildrenVisible() const { return childrenVisible_; }
    bool isClipChildren() const { return clipChildren_; }
    bool isOpaque() const { return opaque_; }
    const std::vector<Component*>& getChildren() const { return children_; }

    static void addWatcher(ComponentWatcher* watcher);
    static void removeWatcher(ComponentWatcher* watcher);

protected:
    void invalidateRect(WideRect rect, Component* paintFrom, Component* subject);
    // rect in the parent's coordinates.
    Component* findOpaqueCover(WideRect rect, const Component* subject, bool& subjectPassed);
    // Deltas old minus new, after the change (64 bits: a move from one end
    // of the int range to the other fits).
    void invalidateGeometryChange(std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh);
    void paintTree(Image& target, Component*& paintFrom);

    Component* parent_ = nullptr;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t depth_ = 0;
    Rect bounds_;
    bool visible_ = false;
    bool childrenVisible_ = true;
    bool clipChildren_ = true;
    bool opaque_ = false;
    std::int32_t pendingX_ = 0;
    std::int32_t pendingY_ = 0;
    Rect pendingBounds_;
    bool pendingVisible_ = false;
    std::int32_t pendingMask_ = 0;
    std::vector<Component*> children_;
};

} // namespace zolib2
