/*
 * Gathers the areas to redraw during a frame and turns them into clipped paints and presents.
 * addDirtyRect fills the list, repaintDirtyRects paints it, presentDirtyRects shows it and
 * endFrame empties it. Painting and presenting read the same list and flags, so endFrame has to
 * come last.
 */
#include "baselib/ui/ScreenComponent.h"

#include "baselib/app/GameScreen.h"
#include "baselib/image/ImageBRGB.h"

namespace zolib2 {

ScreenComponent::ScreenComponent(GameScreen& gameScreen) : gameScreen_(&gameScreen)
{
    if (const ImageBRGB* backBuffer = gameScreen.getBackBufferImage())
        bounds_ = Rect{0, 0, backBuffer->width, backBuffer->height};
    areaBudget_ = bounds_.width * bounds_.height;
    Component::addWatcher(this);
}

ScreenComponent::~ScreenComponent()
{
    Component::removeWatcher(this);
}

void ScreenComponent::addDirtyRect(const Rect& rect, Component* paintFrom)
{
    // Set even when the rectangle turns out to lie off screen; endFrame then still calls
    // endPresent.
    repaintPending_ = true;
    if (fullRepaint_)
        return;
    Rect clipped = rect.intersect(bounds_);
    if (clipped.isEmpty())
        return;
    if (count_ < MaxDirtyRects && area_ <= areaBudget_) {
        // Overlaps count twice. On an 800 by 600 screen the budget is 480000, so two 800 by 400
        // areas add up to 640000 and switch to a full repaint.
        area_ += clipped.width * clipped.height;
        if (area_ <= areaBudget_) {
            dirty_[static_cast<size_t>(count_++)] = DirtyRect{clipped, paintFrom};
            return;
        }
    }
    fullRepaint_ = true;
}

void ScreenComponent::repaintDirtyRects()
{
    ImageBRGB* backBuffer = gameScreen_->getBackBufferImage();
    if (!repaintPending_ || !backBuffer)
        return;
    if (fullRepaint_) {
        paintTo(*backBuffer, nullptr);
        return;
    }
    // The loop narrows the clip to each rectangle in turn, so the previous clip is saved here and
    // put back afterwards.
    const int clipX = backBuffer->clipX, clipY = backBuffer->clipY;
    const int clipWidth = backBuffer->clipWidth, clipHeight = backBuffer->clipHeight;
    for (int i = 0; i < count_; ++i) {
        const DirtyRect& d = dirty_[static_cast<size_t>(i)];
        backBuffer->setClip(d.rect.x, d.rect.y, d.rect.width, d.rect.height);
        paintTo(*backBuffer, d.paintFrom);
    }
    backBuffer->setClip(clipX, clipY, clipWidth, clipHeight);
}

void ScreenComponent::presentDirtyRects()
{
    if (!repaintPending_)
        return;
    if (fullRepaint_ || gameScreen_->wantsWholeFramePresent() >= 1) {
        gameScreen_->presentAll();
        return;
    }
    for (int i = 0; i < count_; ++i) {
        const Rect& r = dirty_[static_cast<size_t>(i)].rect;
        gameScreen_->presentRect(r.x, r.y, r.width, r.height);
    }
}

void ScreenComponent::endFrame()
{
    if (!repaintPending_)
        return;
    gameScreen_->endPresent();
    areaBudget_ = bounds_.width * bounds_.height;
    count_ = 0;
    area_ = 0;
    fullRepaint_ = false;
    repaintPending_ = false;
}

void ScreenComponent::componentDestroyed(Component* component)
{
    // Painting from the top is always right, only slower.
    for (int i = 0; i < count_; ++i)
        if (dirty_[static_cast<size_t>(i)].paintFrom == component)
            dirty_[static_cast<size_t>(i)].paintFrom = nullptr;
}

} // namespace zolib2
