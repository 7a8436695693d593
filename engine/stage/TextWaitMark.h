// The small animated mark shown in a text area while the script waits for a
// click or a choice: image frames shown in turn, each for its own duration,
// placed at a fixed point of the area's layout rectangle or next to the
// text. Its user keeps its settings and frames in its own record as the
// "TWM" block.
#pragma once

#include "baselib/loop/TimerTask.h"
#include "baselib/ui/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zolib2 {
class Image;
class InputStream;
class OutputStream;
} // namespace zolib2

namespace qor {

class TextArea;
class XekReader;

class TextWaitMark : public zolib2::Component, public zolib2::TimerTask {
public:
    static constexpr std::uint32_t RecordTag = 0x004D5754; // "TWM\0"
    // Time counts in fixed steps of this many milliseconds.
    static constexpr std::uint32_t FrameStep = 33;
    // No mark needs more; a block listing more is not one the mark wrote.
    static constexpr std::uint32_t MaxFrameCount = 1024;

    enum Mode : std::int32_t { Absolute = 0, RelativeToText = 1 };

    struct Frame {
        int resource = -1;
        std::shared_ptr<zolib2::Image> image;
        std::uint32_t duration = 0;
    };

    explicit TextWaitMark(const XekReader* reader);
    ~TextWaitMark() override;

    // The area the mark is shown in; not owned.
    void setOwner(TextArea* owner) { owner_ = owner; }
    TextArea* getOwner() const { return owner_; }

    // The picture comes through the image cache; an index without one
    // gives a frame that draws nothing. Frames past MaxFrameCount are
    // ignored.
    void addFrame(int resource, std::uint32_t durationMs);
    void clearFrames();
    // No frames, placed after the text.
    void reset();
    // In the owner's layout rectangle.
    void setAbsolutePosition(int x, int y);
    // anchor 0..4 picks the line, alignment 0..3 the point along it.
    void setRelativePosition(int anchor, int alignment, int acrossOffset, int alongOffset);

    // Places the mark in its owner and shows the first frame, animating two
    // or more; nothing without an owner.
    void show();
    void hide();

    void paint(zolib2::Image& target) override;
    void run(std::uint32_t now) override;

    void save(zolib2::OutputStream& out);
    // The frames are cleared first; a wrong tag or too many frames fails.
    // A frame whose name no longer exists loads without picture. The mark
    // is not shown again.
    bool load(zolib2::InputStream& in);

    const std::vector<Frame>& getFrames() const { return frames_; }
    std::int32_t getMode() const { return mode_; }
    // The point of absolute placement (getX and getY are the location).
    int getAbsoluteX() const { return x_; }
    int getAbsoluteY() const { return y_; }
    int getAcrossOffset() const { return acrossOffset_; }
    int getAlongOffset() const { return alongOffset_; }
    int getAnchor() const { return anchor_; }
    int getAlignment() const { return alignment_; }
    std::uint32_t getFrameIndex() const { return frameIndex_; }
    std::int32_t getElapsed() const { return elapsed_; }

private:
    // The mark's location in its owner, from the settings.
    void place();

    TextArea* owner_ = nullptr;
    const XekReader* xekReader_;
    std::vector<Frame> frames_;
    std::int32_t mode_ = RelativeToText;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t acrossOffset_ = 0;
    std::int32_t alongOffset_ = 0;
    std::int32_t anchor_ = 2;
    std::int32_t alignment_ = 0;
    std::uint32_t frameIndex_ = 0;
    std::int32_t elapsed_ = 0;
};

} // namespace qor
