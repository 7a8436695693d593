// What a save's thumbnail is taken from: the stage as the player sees it.
// The stage plane gives it; the thumbnail summarizer only paints through it.
#pragma once

namespace zolib2 {
class Image;
} // namespace zolib2

namespace qor {

class StageCapture {
public:
    virtual ~StageCapture() = default;
    virtual int getStageWidth() const = 0;
    virtual int getStageHeight() const = 0;
    // Paints the stage as it is shown now (a running transition included)
    // into `target`, a 24-bit picture of the stage's size whose position
    // (0, 0) is the stage's top-left corner.
    virtual void paintStage(zolib2::Image& target) = 0;
};

} // namespace qor
