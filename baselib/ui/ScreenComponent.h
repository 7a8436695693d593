// The root of the component tree: collects the dirty rectangles of a frame
// (at most 64, within the screen's area, else one full repaint), repaints
// them into the main window's back buffer and presents them.
#pragma once

#include "baselib/ui/InputableComponent.h"

#include <array>

namespace zolib2 {

class GameScreen;

class ScreenComponent : public InputableComponent, public ComponentWatcher {
public:
    static constexpr int MaxDirtyRects = 64;

    struct DirtyRect {
        Rect rect;
        Component* paintFrom = nullptr;
    };

    // Sized to the window's back buffer.
    explicit ScreenComponent(GameScreen& gameScreen);
    ~ScreenComponent() override;

    // Clipped to the screen first; what lies outside is never painted.
    void addDirtyRect(const Rect& rect, Component* paintFrom) override;
    virtual void repaintDirtyRects();
    void presentDirtyRects();
    void endFrame();

    bool isRepaintPending() const { return repaintPending_; }
    bool isFullRepaint() const { return fullRepaint_; }
    std::int32_t getDirtyCount() const { return count_; }
    const DirtyRect& getDirtyRect(int index) const { return dirty_[static_cast<size_t>(index)]; }
    GameScreen& getGameScreen() const { return *gameScreen_; }

    void componentDestroyed(Component* component) override;

protected:
    GameScreen* gameScreen_;
    bool fullRepaint_ = false;
    bool repaintPending_ = false;
    std::array<DirtyRect, MaxDirtyRects> dirty_{};
    std::int32_t count_ = 0;
    std::int32_t area_ = 0;
    std::int32_t areaBudget_ = 0;
};

} // namespace zolib2
