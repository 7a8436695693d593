// Hides and shows a set of frames (the message frame and the layers the
// script names) for the script and the player alike. Hides are counted, so
// the frames come back only when every caller that hid them has shown them.
#pragma once

#include <cstdint>

namespace zolib2 {
class Component;
} // namespace zolib2

namespace qor {

class FrameHiderNotify;

class FrameHider {
public:
    FrameHider() = default;
    virtual ~FrameHider() = default;
    FrameHider(const FrameHider&) = delete;
    FrameHider& operator=(const FrameHider&) = delete;

    virtual bool isHidden() const { return hideCount_ > 0; }
    // True when this call hid the frames; notify (may be null) then hears
    // of it. False when they were hidden already: only the count grows.
    virtual bool hide(FrameHiderNotify* notify, bool immediate);
    // True when this call showed them again, as hide. A show while nothing
    // is hidden is ignored, so an unpaired caller cannot leave the count
    // below zero and make the next hide do nothing.
    virtual bool show(FrameHiderNotify* notify, bool immediate);
    // Not owned. False for null, for a frame already present (add) or absent (remove).
    virtual bool addFrame(zolib2::Component* frame) = 0;
    virtual bool removeFrame(zolib2::Component* frame) = 0;
    // Completes a running hide or show at once.
    virtual void skipTransition() = 0;

    std::int32_t getHideCount() const { return hideCount_; }

protected:
    // Each ends by telling notify, when set, at once or when done.
    virtual void doHide(FrameHiderNotify* notify, bool immediate) = 0;
    virtual void doShow(FrameHiderNotify* notify, bool immediate) = 0;

private:
    std::int32_t hideCount_ = 0;
};

} // namespace qor
