/*
 * Paints the stage background and runs its fades by handing two captured pictures, before and
 * after, to the shared effect engine. A fade acquires the engine, advance or finishEffect drives
 * it to its end, and endEffect releases it. The fill flag and the children's visibility are set
 * together, so that either the children or the fill colour make up the stage.
 */
#include "engine/stage/ScreenArea.h"

#include "baselib/image/Image.h"
#include "baselib/stream/InputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/stage/ImageEffector.h"

namespace qor {

ScreenArea::ScreenArea(ImageEffector* effector) : effector_(effector)
{
    setOpaque(true);
    setKeyEnabled(true);
}

void ScreenArea::paint(zolib2::Image& target)
{
    // Falls through to the plain fill when the engine is held but has nothing to paint.
    if (isEffectOwner() && effector_->paint(target))
        return;
    const zolib2::Rect& b = getBounds();
    target.fillRect(b.x, b.y, b.width, b.height, filled_ ? fillColor_ : 0);
}

bool ScreenArea::isEffectOwner() const
{
    return effector_->isOwner(this);
}

int ScreenArea::fade(std::uint32_t color, bool fromColor, int duration)
{
    // A fade still on this plane ends first, so that its pictures can be taken anew.
    finishEffect();
    if (!effector_->acquire(this))
        return 0;
    // Each capture is preceded by putting the stage in the state to be captured: colour without
    // children, or children without colour. The second state is also the one the fade leaves
    // behind.
    if (fromColor) {
        setChildrenVisible(false);
        filled_ = true;
        fillColor_ = color;
        effector_->captureBefore();
        setChildrenVisible(true);
        filled_ = false;
    } else {
        setChildrenVisible(true);
        filled_ = false;
        effector_->captureBefore();
        setChildrenVisible(false);
        filled_ = true;
        fillColor_ = color;
    }
    effector_->captureAfter();
    // Hidden while the effect runs, or the children would show over the engine's picture.
    setChildrenVisible(false);
    effector_->start(FadeEffect, duration);
    return effector_->getStepCount(FadeEffect);
}

bool ScreenArea::advance(int position)
{
    if (!isEffectOwner())
        return true;
    if (!effector_->advance(position))
        return false;
    endEffect();
    return true;
}

void ScreenArea::finishEffect()
{
    if (!isEffectOwner())
        return;
    effector_->finish();
    endEffect();
}

void ScreenArea::endEffect()
{
    // After a fade out the children stay hidden behind the colour; after a fade in they return.
    if (!filled_)
        setChildrenVisible(true);
    effector_->release(this);
}

bool ScreenArea::reset()
{
    filled_ = false;
    fillColor_ = 0;
    // The fill is cleared first, so that ending a fade out does not leave its colour. The children
    // are shown again below for the case where no effect was running.
    finishEffect();
    setChildrenVisible(true);
    return true;
}

void ScreenArea::save(zolib2::OutputStream& out)
{
    const std::uint8_t filled = filled_ ? 1 : 0;
    out.write(&filled, 1);
    zolib2::writeInt32(out, fillColor_);
}

bool ScreenArea::load(zolib2::InputStream& in)
{
    std::uint8_t filled = 0;
    std::uint32_t color = 0;
    // Both values are read into locals before a member changes.
    if (in.read(&filled, 1) != 1 || filled > 1 || !zolib2::readInt32(in, &color))
        return false;
    filled_ = filled != 0;
    fillColor_ = color;
    // The children follow the fill, and the whole stage shows it at once.
    setChildrenVisible(!filled_);
    repaintOpaque();
    return true;
}

void ScreenArea::paintStage(zolib2::Image& target)
{
    const int originX = target.originX, originY = target.originY;
    target.resetClip();
    // paintTo takes the parent's origin: moved back by the location, the
    // stage's top-left lands at (0, 0).
    target.setOrigin(-getX(), -getY());
    paintTo(target);
    target.setOrigin(originX, originY);
}

} // namespace qor
