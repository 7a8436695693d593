/*
 * Runs one transition at a time through a shared effector, and drawing, advancing and ending
 * affect it only while this plane owns it. The order is beginCapture, the layer changes,
 * getStepCount, prepare, then advance until it returns true; finishEffect may cut in at any point.
 * The children stay hidden from the first capture to endEffect, apart from the moment when prepare
 * shows them.
 */
#include "engine/stage/GraphArea.h"

#include "baselib/image/Image.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ResourceLoader.h"
#include "engine/stage/ImageEffector.h"

namespace qor {

GraphArea::GraphArea(const XekReader* reader, ImageEffector* effector) : reader_(reader), effector_(effector)
{
}

void GraphArea::paint(zolib2::Image& target)
{
    if (isEffectOwner())
        effector_->paint(target);
}

bool GraphArea::containsPoint(std::int32_t, std::int32_t)
{
    return false;
}

bool GraphArea::isEffectOwner() const
{
    return effector_->isOwner(this);
}

void GraphArea::beginCapture()
{
    if (effector_->isBeforeCaptured() || effector_->isAfterCaptured() || !effector_->acquire(this))
        return;
    // The children must still be visible here: hiding them first would leave them out of the start
    // picture.
    effector_->captureBefore();
    setChildrenVisible(false);
    repaint();
}

int GraphArea::getStepCount(int code)
{
    return effector_->acquire(this) ? effector_->getStepCount(code) : 0;
}

void GraphArea::prepare(int code, int steps, int ruleResource, int softness)
{
    if (!isEffectOwner())
        return;
    // captureAfter paints the plane with its children, so they are shown for just that call and
    // hidden again while the effector's picture stands in for them.
    setChildrenVisible(true);
    effector_->captureAfter();
    setChildrenVisible(false);
    if (ruleResource != -1)
        effector_->setRule(getImageResource(reader_, ruleResource), softness);
    effector_->start(code, steps);
}

bool GraphArea::advance(int position)
{
    if (!isEffectOwner())
        return true;
    if (!effector_->advance(position))
        return false;
    endEffect();
    return true;
}

void GraphArea::finishEffect()
{
    if (!isEffectOwner())
        return;
    // The effector's finish clears its captures but keeps its owner, so endEffect must follow to
    // show the children and free the engine.
    effector_->finish();
    endEffect();
}

void GraphArea::endEffect()
{
    setChildrenVisible(true);
    effector_->release(this);
}

bool GraphArea::reset()
{
    finishEffect();
    return true;
}

void GraphArea::save(zolib2::OutputStream& out)
{
    zolib2::writeInt32(out, RecordTag);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(getX()));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(getY()));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(getWidth()));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(getHeight()));
}

bool GraphArea::load(zolib2::InputStream& in)
{
    std::uint32_t tag = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    if (!zolib2::readInt32(in, &tag) || tag != RecordTag || !zolib2::readInt32(in, &x) ||
        !zolib2::readInt32(in, &y) || !zolib2::readInt32(in, &width) || !zolib2::readInt32(in, &height))
        return false;
    // The plane is only ever given sizes of 0 and up.
    if (width < 0 || height < 0)
        return false;
    setLocationAndSize(x, y, width, height);
    return true;
}

} // namespace qor
