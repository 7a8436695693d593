// The engine's frame hider: it makes its frames invisible and visible again
// at once, with no transition, and tells the caller before returning.
#pragma once

#include "engine/stage/FrameHider.h"

#include <vector>

namespace qor {

class QorFrameHider : public FrameHider {
public:
    bool addFrame(zolib2::Component* frame) override;
    bool removeFrame(zolib2::Component* frame) override;
    void skipTransition() override {}

    // In the order added.
    const std::vector<zolib2::Component*>& getFrames() const { return frames_; }

protected:
    void doHide(FrameHiderNotify* notify, bool immediate) override;
    void doShow(FrameHiderNotify* notify, bool immediate) override;

private:
    std::vector<zolib2::Component*> frames_;
};

} // namespace qor
