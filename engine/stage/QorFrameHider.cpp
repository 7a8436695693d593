/*
 * Switches the visibility of a list of frames and then reports to the caller. The frames are not
 * owned, so each has to be removed before it is destroyed.
 */
#include "engine/stage/QorFrameHider.h"

#include "baselib/ui/Component.h"
#include "engine/stage/FrameHiderNotify.h"

#include <algorithm>

namespace qor {

bool QorFrameHider::addFrame(zolib2::Component* frame)
{
    if (!frame || std::find(frames_.begin(), frames_.end(), frame) != frames_.end())
        return false;
    frames_.push_back(frame);
    return true;
}

bool QorFrameHider::removeFrame(zolib2::Component* frame)
{
    auto it = std::find(frames_.begin(), frames_.end(), frame);
    if (!frame || it == frames_.end())
        return false;
    frames_.erase(it);
    return true;
}

void QorFrameHider::doHide(FrameHiderNotify* notify, bool)
{
    for (zolib2::Component* frame : frames_)
        frame->setVisible(false);
    // Called after the loop, so the receiver finds all frames hidden and may change the list
    // without disturbing the iteration.
    if (notify)
        notify->onFramesHidden(this);
}

void QorFrameHider::doShow(FrameHiderNotify* notify, bool)
{
    for (zolib2::Component* frame : frames_)
        frame->setVisible(true);
    if (notify)
        notify->onFramesShown(this);
}

} // namespace qor
