// Told when a hide or show that a caller started has taken effect, at once
// or when the hider's transition ends.
#pragma once

namespace qor {

class FrameHider;

class FrameHiderNotify {
public:
    virtual ~FrameHiderNotify() = default;
    virtual void onFramesHidden(FrameHider* hider) = 0;
    virtual void onFramesShown(FrameHider* hider) = 0;
};

} // namespace qor
