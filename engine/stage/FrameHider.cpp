/*
 * Turns counted hides and shows into real ones: only a change between 0 and 1 reaches doHide or
 * doShow.
 */
#include "engine/stage/FrameHider.h"

namespace qor {

bool FrameHider::hide(FrameHiderNotify* notify, bool immediate)
{
    if (hideCount_ > 0) {
        ++hideCount_;
        return false;
    }
    // Set before doHide, which may notify at once; isHidden() is then already true.
    hideCount_ = 1;
    doHide(notify, immediate);
    return true;
}

bool FrameHider::show(FrameHiderNotify* notify, bool immediate)
{
    if (hideCount_ != 1) {
        if (hideCount_ > 1)
            --hideCount_;
        return false;
    }
    hideCount_ = 0;
    doShow(notify, immediate);
    return true;
}

} // namespace qor
