// Narrows a picture's clip rectangle to an area given in the painter's
// coordinates (relative to the picture's origin) for as long as it lives.
#pragma once

#include "baselib/image/Image.h"
#include "baselib/ui/Rect.h"

namespace velto {

class ClipScope {
public:
    ClipScope(zolib2::Image& target, int x, int y, int width, int height)
        : target_(target), saved_{target.clipX, target.clipY, target.clipWidth, target.clipHeight}
    {
        zolib2::WideRect area = zolib2::WideRect(x, y, width, height).moved(target.originX, target.originY);
        zolib2::Rect cut = area.intersect(zolib2::WideRect(saved_)).narrow();
        empty_ = cut.isEmpty();
        target.setClip(cut.x, cut.y, empty_ ? 0 : cut.width, empty_ ? 0 : cut.height);
    }
    ~ClipScope() { target_.setClip(saved_.x, saved_.y, saved_.width, saved_.height); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    // Nothing of the area can be drawn.
    bool empty() const { return empty_; }

private:
    zolib2::Image& target_;
    zolib2::Rect saved_;
    bool empty_ = false;
};

} // namespace velto
