/*
 * Keeps a list of picture frames and a placement, and shows them in turn as a child of the text
 * area that owns the mark. Frames and position are set first; show then works out the location
 * once from the area's current lines, attaches the mark and starts the timer, and hide undoes this
 * while keeping frames and settings. The bounds are the union of the frames' rectangles, so place
 * can fit the largest frame and the location stays put while the pictures change. The frame index
 * and elapsed time are shared by show, run and paint.
 */
#include "engine/stage/TextWaitMark.h"

#include "baselib/image/Image.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/stream/StreamHelpers.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "engine/script/ResourceLoader.h"
#include "engine/script/XekReader.h"
#include "engine/stage/TextArea.h"

#include <algorithm>
#include <limits>

namespace qor {

namespace {

// Offsets come from scripts and saves unchecked: the sums are made wide and
// the location kept inside an int.
std::int32_t clampToInt(long long v)
{
    // For example 100 + 2147483647 is 2147483747 in the wide sum and becomes 2147483647 here,
    // where an int sum would overflow.
    return static_cast<std::int32_t>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

} // namespace

TextWaitMark::TextWaitMark(const XekReader* reader) : xekReader_(reader) {}

TextWaitMark::~TextWaitMark() = default;

void TextWaitMark::addFrame(int resource, std::uint32_t durationMs)
{
    // The same limit is checked in load, so a saved list is never longer than load accepts.
    if (frames_.size() >= MaxFrameCount)
        return;
    std::shared_ptr<zolib2::Image> image = getImageResource(xekReader_, resource);
    if (image) {
        // The hotspot lies at 0, 0 of the mark: a 16 by 16 picture with its origin at 8, 8 covers
        // -8, -8 to 8, 8. Frames with different hotspots thus stay aligned on one point.
        zolib2::Rect rect{-image->originX, -image->originY, image->width, image->height};
        setBoundsRect(getBounds().isEmpty() ? rect : getBounds().unite(rect));
    }
    // Added even without a picture, so the frame still takes its time in the cycle and is written
    // again by save.
    frames_.push_back({resource, std::move(image), durationMs});
}

void TextWaitMark::clearFrames()
{
    // The frame index and a running timer are left alone; paint and run therefore check the index
    // against the list themselves.
    frames_.clear();
    setBoundsRect({});
}

void TextWaitMark::reset()
{
    clearFrames();
    x_ = y_ = acrossOffset_ = alongOffset_ = alignment_ = 0;
    mode_ = RelativeToText;
    // The same defaults as the fields start with. The owner is kept.
    anchor_ = 2;
}

void TextWaitMark::setAbsolutePosition(int x, int y)
{
    mode_ = Absolute;
    x_ = x;
    y_ = y;
}

void TextWaitMark::setRelativePosition(int anchor, int alignment, int acrossOffset, int alongOffset)
{
    mode_ = RelativeToText;
    anchor_ = anchor;
    alignment_ = alignment;
    acrossOffset_ = acrossOffset;
    alongOffset_ = alongOffset;
}

void TextWaitMark::place()
{
    // Needs an owner, which show checks first, and final bounds, so the frames must be in before
    // it runs. Text laid out later does not move the mark until the next show.
    const TextArea& area = *owner_;
    const zolib2::Rect& rect = area.getLayoutRect();
    const zolib2::Rect& bounds = getBounds();
    if (mode_ == Absolute) {
        setLocation(clampToInt(static_cast<long long>(rect.x) + x_),
                    clampToInt(static_cast<long long>(rect.y) + y_));
        return;
    }
    // "Along" runs with the text, "across" from line to line: x and y in
    // horizontal writing, y and x (leftwards) in vertical writing.
    bool vertical = area.isVertical();
    int n = area.getLineCount();
    int markAlong = vertical ? bounds.height : bounds.width;
    int markAcross = vertical ? bounds.width : bounds.height;
    int lineLength = vertical ? rect.height : rect.width;
    int acrossLength = vertical ? rect.width : rect.height;

    int line = -1;
    long long a = 0;
    // Picks the line used for the alignment below and the distance a across the lines. Anchor 0 is
    // the first line with a at 0, 1 the last line, 3 the line after it; 4 sits at the far edge of
    // the area, so a mark 16 deep in an area of 200 gets 184.
    switch (anchor_) {
    case 0:
        line = 0;
        break;
    case 1:
        line = n - 1;
        a = area.getLineAcrossOffset(line);
        break;
    case 2: {
        // After the text of the last line, or at the start of the next one
        // when the mark does not fit.
        line = n - 1;
        // The room beside the text: before it on an end-aligned line, after it otherwise. With 10
        // left and a mark 16 long, the mark goes to line n.
        int free =
            area.getLineAlignment(line) == 1 ? area.getLineStartOffset(line) : area.getLineEndSpace(line);
        if (free < markAlong)
            line = n;
        a = area.getLineAcrossOffset(line);
        break;
    }
    case 3:
        line = n;
        a = area.getLineAcrossOffset(n);
        break;
    case 4:
        line = n;
        a = acrossLength - markAcross;
        break;
    default:
        break;
    }

    long long p = 0;
    // Finds the distance p along the line. For a length of 400 and a mark of 16, alignment 2 gives
    // 384 and 3 gives 192; 1 keeps 0, the start. Alignment 0 with 120 free at the end gives 280,
    // or 34 on an end-aligned line whose text starts at 50.
    switch (alignment_) {
    case 0:
        // Just before the text of an end-aligned line, else just after it.
        p = area.getLineAlignment(line) == 1 ? area.getLineStartOffset(line) - markAlong
                                             : lineLength - area.getLineEndSpace(line);
        break;
    case 2:
        p = lineLength - markAlong;
        break;
    case 3:
        p = (lineLength - markAlong) / 2;
        break;
    default:
        break;
    }
    // In vertical writing a counts from the right edge: width 300, mark 16 and a of 40 give x 244
    // when rect.x and bounds.x are 0. Subtracting the bounds' corner makes up for hotspots: with
    // bounds.x at -8 a point at 100 needs location 108.
    a += acrossOffset_;
    p += alongOffset_;

    // The corner of the frames' union lands on the point.
    if (vertical)
        setLocation(clampToInt(static_cast<long long>(rect.x) + rect.width - bounds.width - a - bounds.x),
                    clampToInt(rect.y + p - bounds.y));
    else
        setLocation(clampToInt(rect.x + p - bounds.x), clampToInt(rect.y + a - bounds.y));
}

void TextWaitMark::show()
{
    if (!owner_)
        return;
    place();
    owner_->addChild(this);
    // Stays invisible when no frame brought a picture with an area.
    setVisible(!getBounds().isEmpty());
    frameIndex_ = 0;
    elapsed_ = 0;
    // A single frame never changes and needs no timer.
    if (frames_.size() >= 2)
        zolib2::TimerTaskScheduler::getInstance().scheduleRepeat(this, FrameStep, FrameStep);
    repaint();
}

void TextWaitMark::hide()
{
    // Stops the timer before the mark leaves its parent. Without a parent the removal is skipped,
    // so hiding a mark that is not shown does no harm.
    cancel();
    setVisible(false);
    if (zolib2::Component* parent = getParent())
        parent->removeChild(this);
}

void TextWaitMark::paint(zolib2::Image& target)
{
    // The list may have been cleared or shortened since the index was set.
    if (frameIndex_ < frames_.size() && frames_[frameIndex_].image)
        zolib2::drawAt(target, *frames_[frameIndex_].image, 0, 0);
}

void TextWaitMark::run(std::uint32_t)
{
    if (frames_.size() < 2) {
        cancel();
        return;
    }
    // Starts over when the list became shorter than the index while the timer was running.
    if (frameIndex_ >= frames_.size())
        frameIndex_ = 0;
    // Counted in fixed steps, not measured: at most one frame per run.
    long long elapsed = static_cast<long long>(elapsed_) + FrameStep;
    std::uint32_t duration = frames_[frameIndex_].duration;
    if (elapsed < duration) {
        elapsed_ = static_cast<std::int32_t>(elapsed);
        return;
    }
    repaint();
    // The excess carries over, so rounding to steps does not add up: a duration of 100 ends on the
    // fourth step at 132 and leaves 32 to the next frame, which, if also 100, ends after three
    // more at 131.
    elapsed_ = static_cast<std::int32_t>(elapsed - duration);
    frameIndex_ = (frameIndex_ + 1) % frames_.size();
}

void TextWaitMark::save(zolib2::OutputStream& out)
{
    using zolib2::writeInt32;
    writeInt32(out, RecordTag);
    // load reads these in the same order, so a change here must be made there too.
    for (std::int32_t v : {mode_, x_, y_, acrossOffset_, alongOffset_, anchor_, alignment_})
        writeInt32(out, static_cast<std::uint32_t>(v));
    writeInt32(out, static_cast<std::uint32_t>(frames_.size()));
    for (const Frame& frame : frames_) {
        // Written as a reference made through the reader, not as the bare index.
        writeResourceReference(out, frame.resource, xekReader_);
        writeInt32(out, frame.duration);
    }
}

bool TextWaitMark::load(zolib2::InputStream& in)
{
    using zolib2::readInt32;
    clearFrames();
    std::uint32_t tag = 0, count = 0;
    std::int32_t mode = 0, x = 0, y = 0, across = 0, along = 0, anchor = 0, alignment = 0;
    // Read into locals first, so a failure leaves the placement settings as they were, though the
    // frames are already gone.
    if (!readInt32(in, &tag) || tag != RecordTag || !readInt32(in, &mode) || !readInt32(in, &x) ||
        !readInt32(in, &y) || !readInt32(in, &across) || !readInt32(in, &along) || !readInt32(in, &anchor) ||
        !readInt32(in, &alignment) || !readInt32(in, &count) || count > MaxFrameCount)
        return false;
    mode_ = mode;
    x_ = x;
    y_ = y;
    acrossOffset_ = across;
    alongOffset_ = along;
    anchor_ = anchor;
    alignment_ = alignment;
    for (std::uint32_t i = 0; i < count; ++i) {
        int resource = -1;
        std::uint32_t duration = 0;
        // A list cut short keeps the frames read so far, and the load still succeeds.
        if (!readResourceReference(in, &resource, xekReader_) || !readInt32(in, &duration))
            break;
        addFrame(resource, duration);
    }
    return true;
}

} // namespace qor
