// The click-wait mark in a text area with fixed glyphs (characters 20
// pixels, lines 20 high and 4 apart, layout rectangle (10, 20, 100, 60)):
// placement by mode, anchor and alignment in both directions, bounds over
// frames of different sizes, showing and hiding, drawing, the 33 ms frame
// steps on a fake clock, and the "TWM" block.
#include "FixedGlyphs.h"
#include "PictureScenario.h"
#include "SavedRecords.h"

#include "baselib/image/ImageBRGB.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/stage/TextWaitMark.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace stagetest;
using qor::TextWaitMark;
using zolib2::Rect;

namespace {

// pic0 10 x 10; pic1 6 x 14 with its hotspot at (2, 3).
struct MarkFixture {
    // The mark has its owner but no frames and is not shown, so each test decides when it is
    // attached and placed.
    MarkFixture() : page({10, 20, 100, 60}), mark(&pictures.reader) { mark.setOwner(page.area.get()); }

    // Must stay ahead of the mark, which takes the address of its reader: members are built in
    // this order and destroyed in reverse.
    PictureScenario pictures{{{10, 10}, {6, 14, 2, 3}}};
    Page page;
    TextWaitMark mark;
};

TEST(TextWaitMark, PlacementFollowsModeAnchorAndAlignment)
{
    struct Case {
        const char* name;
        std::function<void(Page&)> setup;
        std::function<void(TextWaitMark&)> position;
        std::pair<int, int> location;
    };
    // Anchors as the cases show them: 0 the first line, 1 the last, 2 the end of the text, 3 the
    // next line, 4 the rectangle's far edge. Alignment 1 is the line's start, 2 its far end and 3
    // its middle; 0 follows the text. "Along" runs with the text and "across" from line to line,
    // so (3, 5) on the second horizontal line gives x 10 + 5 and y 44 + 3.
    auto relative = [](int anchor, int alignment, int across = 0, int along = 0) {
        return [=](TextWaitMark& m) { m.setRelativePosition(anchor, alignment, across, along); };
    };
    // The lambdas copy what they use, since they run long after this call has returned.
    auto text = [](const char* utf8, int alignment = 0, bool vertical = false) {
        return [=](Page& p) {
            p.area->setVertical(vertical);
            p.area->setAlignment(alignment);
            p.text(utf8);
        };
    };
    // The rectangle spans x 10 to 110 and y 20 to 80, and the mark is 10 x 10. Two characters end
    // at 10 + 40 = 50; five fill the 100 pixels, so the mark goes to y 20 + 24 = 44. An
    // end-aligned pair starts at 70, less the mark 60. Alignment 3 centres the mark itself, 10 +
    // (100 - 10) / 2 = 55, while an empty centred area puts its left edge on the middle, 60.
    // Vertical text starts at the right: 110 - 10 = 100, and one column further 100 - 24 = 76.
    const Case cases[] = {
        {"absolute, inside the rectangle",
         text("あい"),
         [](TextWaitMark& m) { m.setAbsolutePosition(5, 7); },
         {15, 27}},
        {"right after the last character", text("あい"), relative(2, 0), {50, 20}},
        {"a full line sends it to the start of the next", text("あいうえお"), relative(2, 0), {10, 44}},
        {"empty page, start-aligned area", text(""), relative(2, 0), {10, 20}},
        {"empty page, centred area", text("", 2), relative(2, 0), {60, 20}},
        {"empty page, end-aligned area: the far end less the mark", text("", 1), relative(2, 0), {100, 20}},
        {"empty page, justified area", text("", 3), relative(2, 0), {10, 20}},
        {"just before the text of an end-aligned line", text("あい", 1), relative(2, 0), {60, 20}},
        {"first line, at its far end", text("あ\nい"), relative(0, 2), {100, 20}},
        {"last line, from its start, with offsets", text("あ\nい"), relative(1, 1, 3, 5), {15, 47}},
        {"where the next line would start, centred", text("あ"), relative(3, 3), {55, 44}},
        {"the rectangle's far edge", text("あ"), relative(4, 2), {100, 70}},
        {"unknown anchor and alignment", text("あい"), relative(9, 9), {10, 20}},
        {"vertical: below the last character", text("あい", 0, true), relative(2, 0), {100, 60}},
        {"vertical: a full column sends it to the next on the left",
         text("あいう", 0, true),
         relative(2, 0),
         {76, 20}},
        {"vertical: the rectangle's far edge", text("あ", 0, true), relative(4, 1), {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkFixture f;
        f.mark.addFrame(0, 500);
        c.setup(f.page);
        c.position(f.mark);
        // The location is read after show, when direction, text and position are all set.
        f.mark.show();
        EXPECT_EQ(std::make_pair(f.mark.getX(), f.mark.getY()), c.location);
    }
}

TEST(TextWaitMark, BoundsCoverEveryFrameAndPlaceTheirCorner)
{
    MarkFixture f;
    f.mark.addFrame(0, 100);
    f.mark.addFrame(f.pictures.soundIndex, 100);
    f.mark.addFrame(1, 100);
    // pic0 covers 0 to 10 both ways; pic1, shifted by its hotspot, covers x -2 to 4 and y -3 to
    // 11. Together that is x -2 to 10 and y -3 to 11. The sound between them has no picture and
    // adds nothing.
    EXPECT_EQ(f.mark.getBounds(), (Rect{-2, -3, 12, 14}));
    EXPECT_EQ(f.mark.getFrames().at(1).image, nullptr);
    f.mark.setRelativePosition(2, 2, 0, 0);
    f.mark.show();
    // The corner of the bounds is placed, not the hotspot: the far end is 10 + 100 - 12 = 98, and
    // the location lies 2 right of and 3 below that corner.
    EXPECT_EQ(std::make_pair(f.mark.getX(), f.mark.getY()), std::make_pair(10 + 88 + 2, 20 + 3));
    f.mark.clearFrames();
    EXPECT_EQ(f.mark.getBounds(), Rect{});
}

TEST(TextWaitMark, ShowAndHideAttachItToItsOwner)
{
    MarkFixture f;
    TextWaitMark orphan(&f.pictures.reader);
    orphan.addFrame(0, 100);
    orphan.show();
    EXPECT_EQ(orphan.getParent(), nullptr) << "nothing without an owner";

    // Attaching and being visible are separate: without frames the mark still gets its parent.
    f.mark.show();
    EXPECT_EQ(f.mark.getParent(), f.page.area.get());
    EXPECT_FALSE(f.mark.isVisible()) << "no frames, nothing to see";
    f.mark.addFrame(0, 100);
    f.mark.show();
    EXPECT_TRUE(f.mark.isVisible());
    EXPECT_FALSE(f.mark.isScheduled()) << "one frame is not animated";
    f.mark.addFrame(1, 100);
    f.mark.show();
    EXPECT_TRUE(f.mark.isScheduled());
    // Hiding undoes all that show did: the timer task, the visibility and the parent.
    f.mark.hide();
    EXPECT_FALSE(f.mark.isScheduled());
    EXPECT_FALSE(f.mark.isVisible());
    EXPECT_EQ(f.mark.getParent(), nullptr);
}

TEST(TextWaitMark, PaintsTheCurrentFrameAtItsHotspot)
{
    MarkFixture f;
    f.mark.addFrame(1, 100);
    f.mark.addFrame(f.pictures.soundIndex, 100);
    auto target = zolib2::ImageBRGB::create(40, 40);
    // With the origin in the middle, coordinates run from -20 to 19, which leaves room for the
    // part of pic1 left of and above its hotspot.
    target->setOrigin(20, 20);
    target->fillRect(-20, -20, 40, 40, 0x000000);
    f.mark.paint(*target);
    const zolib2::Image& picture = *f.mark.getFrames()[0].image;
    EXPECT_EQ(target->getPixel(-2, -3), picture.getPixel(-2, -3));
    // The picture's last pixel: 6 x 14 from (-2, -3) ends at (3, 10), so (4, 0) is the first
    // column outside.
    EXPECT_EQ(target->getPixel(3, 10), picture.getPixel(3, 10));
    EXPECT_EQ(target->getPixel(4, 0), 0u) << "outside the picture";

    // The frame without picture draws nothing.
    velto::test::FakeClock clock;
    f.mark.show();
    zolib2::TimerTaskScheduler& scheduler = zolib2::TimerTaskScheduler::getInstance();
    scheduler.runDueTasks();
    // Three steps give 99 ms, still short of the first frame's 100; the fourth passes it and moves
    // on to the frame without picture.
    for (int i = 0; i < 4; ++i) {
        clock.advance(33);
        scheduler.runDueTasks();
    }
    ASSERT_EQ(f.mark.getFrameIndex(), 1u);
    // Blackened again, or the pixels of the first paint would still be there.
    target->fillRect(-20, -20, 40, 40, 0x000000);
    f.mark.paint(*target);
    EXPECT_EQ(target->getPixel(-2, -3), 0u);
    // The scheduler is shared by the whole program, so the mark's task is taken off before the
    // test ends.
    f.mark.hide();
}

TEST(TextWaitMark, FramesAdvanceInFixed33MillisecondSteps)
{
    velto::test::FakeClock clock(1000);
    zolib2::TimerTaskScheduler& scheduler = zolib2::TimerTaskScheduler::getInstance();
    MarkFixture f;
    f.mark.addFrame(0, 100);
    f.mark.addFrame(1, 50);
    f.mark.show();
    scheduler.runDueTasks();
    EXPECT_EQ(f.mark.getElapsed(), 0) << "not due in the pass that arms it";

    // {frame, elapsed} after each step, and whether the step repainted.
    const struct {
        std::uint32_t frame;
        std::int32_t elapsed;
        bool repainted;
    } steps[] = {
        {0, 33, false}, {0, 66, false}, {0, 99, false}, {1, 32, true}, {0, 15, true}, {0, 48, false},
    };
    // The rest is carried over at a change: 99 + 33 - 100 = 32 in the second frame, then 32 + 33 -
    // 50 = 15 back in the first. Only a change of frame repaints, so the dirty list is cleared
    // before each step.
    for (const auto& s : steps) {
        f.page.root.dirty.clear();
        clock.advance(33);
        scheduler.runDueTasks();
        EXPECT_EQ(f.mark.getFrameIndex(), s.frame);
        EXPECT_EQ(f.mark.getElapsed(), s.elapsed);
        EXPECT_EQ(!f.page.root.dirty.empty(), s.repainted);
    }
    clock.advance(10);
    scheduler.runDueTasks();
    EXPECT_EQ(f.mark.getElapsed(), 48) << "no step before its time";

    // With fewer than two frames the next step stops the animation.
    f.mark.clearFrames();
    f.mark.addFrame(0, 100);
    // With the 10 ms from before, 43 ms have passed since the last step, so one is due. It stops
    // the task without adding to the elapsed time.
    clock.advance(33);
    scheduler.runDueTasks();
    EXPECT_FALSE(f.mark.isScheduled());
    EXPECT_EQ(f.mark.getElapsed(), 48);
}

TEST(TextWaitMark, BlockRoundTripsAndRefusesBrokenOnes)
{
    MarkFixture f;
    f.mark.setRelativePosition(3, 1, -4, 7);
    f.mark.addFrame(1, 250);
    // The largest duration shows that the value stays unsigned through the record, and the sound
    // that a frame without picture is saved as well.
    f.mark.addFrame(f.pictures.soundIndex, 0xFFFFFFFF);
    f.mark.addFrame(0, 40);
    std::vector<std::uint8_t> saved = record(f.mark);

    MarkFixture g;
    // This frame must be gone after the load: the list is replaced, not added to.
    g.mark.addFrame(0, 10);
    ASSERT_TRUE(load(g.mark, saved));
    EXPECT_EQ(record(g.mark), saved);
    EXPECT_EQ(g.mark.getAnchor(), 3);
    EXPECT_EQ(g.mark.getAlongOffset(), 7);
    ASSERT_EQ(g.mark.getFrames().size(), 3u);
    EXPECT_EQ(g.mark.getFrames()[1].duration, 0xFFFFFFFFu);
    EXPECT_EQ(g.mark.getBounds(), (Rect{-2, -3, 12, 14}));
    EXPECT_FALSE(g.mark.isVisible()) << "a load does not show the mark";

    // A name no resource has any more gives a frame without picture.
    zolib2::ByteArrayOutputStream out;
    // Nine 32-bit values lead the block: the tag first, the absolute x of 5 third, the frame count
    // last at byte 32. Each frame follows as a resource name and a duration, which is why a frame
    // can outlive its resource.
    for (std::uint32_t v : {TextWaitMark::RecordTag, 0u, 5u, 6u, 0u, 0u, 2u, 0u, 2u})
        zolib2::writeInt32(out, v);
    zolib2::writeString(out, "gone");
    zolib2::writeInt32(out, 300);
    zolib2::writeString(out, "pic1");
    zolib2::writeInt32(out, 300);
    std::vector<std::uint8_t> renamed(out.data(), out.data() + out.size());
    ASSERT_TRUE(load(g.mark, renamed));
    EXPECT_EQ(g.mark.getMode(), TextWaitMark::Absolute);
    EXPECT_EQ(g.mark.getAbsoluteX(), 5);
    ASSERT_EQ(g.mark.getFrames().size(), 2u);
    EXPECT_EQ(g.mark.getFrames()[0].resource, -1);
    EXPECT_EQ(g.mark.getFrames()[0].image, nullptr);
    // Only pic1 is left to measure, so the bounds are its own rectangle.
    EXPECT_EQ(g.mark.getBounds(), (Rect{-2, -3, 6, 14}));

    // A list cut short keeps the frames before the cut.
    ASSERT_TRUE(load(g.mark, std::vector<std::uint8_t>(renamed.begin(), renamed.end() - 6)));
    EXPECT_EQ(g.mark.getFrames().size(), 1u);

    std::vector<std::uint8_t> wrongTag = saved;
    wrongTag[3] = 1;
    std::vector<std::uint8_t> tooMany = saved;
    // The count is stored low byte first, and 0x0401 is 1025.
    tooMany[32] = 0x01, tooMany[33] = 0x04; // 1025 frames
    for (const auto& bytes : {wrongTag, tooMany}) {
        MarkFixture h;
        h.mark.setAbsolutePosition(1, 2);
        // The frame and the position tell apart what a refused load has already thrown away and
        // what it leaves.
        h.mark.addFrame(0, 10);
        EXPECT_FALSE(load(h.mark, bytes));
        EXPECT_TRUE(h.mark.getFrames().empty()) << "the frames go first, as the block always replaces them";
        EXPECT_EQ(h.mark.getAbsoluteX(), 1) << "the settings stay";
    }
}

} // namespace
