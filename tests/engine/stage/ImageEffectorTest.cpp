// The transition engine's protocol: ownership, capture, step counts, the end
// of an effect and the lengths of transitions.
#include "tests/engine/stage/ImageEffectorFixture.h"

#include "baselib/image/ImageBS.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace effector_test;
using qor::ImageEffector;

// The tests drive the transition engine step by step and check its answers and the pixels it
// leaves. Most build a stage with a before and an after picture, prepare an effect by code and
// length, then call advance until it returns true. Others call the engine directly in the order it
// needs: acquire, capture before, capture after, start, advance, finish. The two table tests at
// either end only ask for numbers: step counts by code and plane size, and transition lengths.
// This helper compares what is shown with a picture over the plane's own area.
bool showsPicture(const Stage& stage, const ImageBRGB& picture)
{
    for (int y = 0; y < stage.plane.getHeight(); ++y)
        for (int x = 0; x < stage.plane.getWidth(); ++x)
            if (stage.shown(x, y) != pixel(picture, x, y))
                return false;
    return true;
}

// Each row names a plane size, an effect code and the count expected while that plane owns the
// engine. The rows for code 5 agree with width / 2 - 1 and those for code 6 with height / 2 - 1.
// At 37 x 23 that is 18 - 1 = 17 and 11 - 1 = 10. At 50 x 34 the 40 x 28 pictures are the limit,
// so the results are 19 and 13.
TEST(ImageEffector, StepCountsFollowTheOwnersSizeWithinThePictures)
{
    struct Case {
        int planeW, planeH;
        int code;
        int steps;
    };
    // Effects that run by the clock report this marker instead of a count, so callers must test
    // for it before using the result as a number of steps.
    const int T = ImageEffector::TimeBased;
    const Case cases[] = {
        {37, 23, 1, 15},
        {37, 23, 103, 15},
        {37, 23, 5, 17},
        {37, 23, 105, 17},
        {37, 23, 6, 10},
        {37, 23, 9, 64},
        {37, 23, 109, 64},
        {37, 23, 33, 17},
        {37, 23, 134, 17},
        {37, 23, 35, 16},
        {37, 23, 136, 16},
        {37, 23, 200, 2},
        {37, 23, 201, 2},
        {37, 23, 202, 6},
        {37, 23, 4, T},
        {37, 23, 8, T},
        {37, 23, 10, T},
        {37, 23, 32, T},
        {37, 23, 104, T},
        {37, 23, 108, T},
        {37, 23, 110, T},
        {37, 23, 132, T},
        {37, 23, 203, T},
        {37, 23, 300, T},
        {37, 23, 0, 0},
        {37, 23, 7, 0},
        {37, 23, 100, 0},
        {37, 23, 107, 0},
        {37, 23, 37, 0},
        {37, 23, 137, 0},
        {37, 23, 199, 0},
        {37, 23, 204, 0},
        {37, 23, 299, 0},
        {37, 23, -1, 0},
        {37, 23, 301, 0},
        {37, 23, -2, 0},
        {37, 23, std::numeric_limits<int>::min(), 0},
        // The comb's sweeps: too narrow a plane makes it instant.
        {4, 4, 5, 1},
        {3, 3, 5, 0},
        {2, 2, 6, 0},
        {1, 1, 5, 0},
        {0, 0, 105, 0},
        // A plane larger than the pictures counts within them.
        {50, 34, 5, 19},
        {50, 34, 6, 13},
        {50, 34, 33, 17},
        {50, 34, 35, 16},
    };
    for (const Case& c : cases) {
        // A fresh stage for each row leaves the engine without an owner, which the next check
        // depends on.
        Stage stage(40, 28, 0, 0, c.planeW, c.planeH);
        // The count is taken from the owner's size, so without an owner even time-based codes give
        // 0 and not the marker.
        EXPECT_EQ(stage.effector.getStepCount(c.code), 0) << "without an owner";
        ASSERT_TRUE(stage.effector.acquire(&stage.plane));
        EXPECT_EQ(stage.effector.getStepCount(c.code), c.steps)
            << "code " << c.code << " on " << c.planeW << " x " << c.planeH;
    }
}

// Ownership is exclusive, and a call from a plane that is not the owner must change nothing.
TEST(ImageEffector, ServesOnePlaneAtATime)
{
    Stage stage(40, 28, 3, 2, 37, 23);
    Plane other(stage.effector);
    ImageEffector& e = stage.effector;

    EXPECT_FALSE(e.captureBefore()) << "nothing to capture without an owner";
    // Without an owner advance reports the end, so a loop that waits for true cannot hang.
    EXPECT_TRUE(e.advance(0));
    EXPECT_FALSE(e.paint(*stage.root.screen));
    EXPECT_FALSE(e.acquire(nullptr));

    EXPECT_TRUE(e.acquire(&stage.plane));
    // Acquiring again as the owner succeeds but is not counted: the single release further down is
    // enough for the other plane to get the engine.
    EXPECT_TRUE(e.acquire(&stage.plane));
    EXPECT_FALSE(e.acquire(&other));
    e.release(&other);
    EXPECT_TRUE(e.isOwner(&stage.plane));
    EXPECT_FALSE(e.paint(*stage.root.screen)) << "nothing captured yet";
    e.release(&stage.plane);
    EXPECT_TRUE(e.acquire(&other));
    e.release(&other);

    // A plane that goes while it owns the engine leaves it free.
    {
        // The plane dies at the end of this block without calling release. The engine must drop
        // its pointer then, or it would refuse later planes on behalf of one that no longer
        // exists.
        auto doomed = std::make_unique<Plane>(e);
        ASSERT_TRUE(e.acquire(doomed.get()));
    }
    EXPECT_EQ(e.getOwner(), nullptr);
    EXPECT_TRUE(e.acquire(&stage.plane));
}

// Notes whether the engine painted each time the plane was painted.
class RecordingPlane : public Plane {
public:
    using Plane::Plane;
    // Draws nothing itself and only passes the call on to the engine, so the records show how the
    // engine answers in and out of a capture.
    void paint(Image& target) override
    {
        // Read before the engine is called, so the record tells the state in which the paint
        // began.
        const bool capturing = effector.isCapturing();
        const bool painted = effector.paint(target);
        calls.push_back({capturing, painted});
    }
    // Each entry is the capturing flag followed by the engine's result, in the order of the
    // paints.
    std::vector<std::pair<bool, bool>> calls;
};

// A capture paints the plane at once, so the number of recorded calls tells whether a picture was
// really taken. Repeated captures must return false and add no call.
TEST(ImageEffector, CapturesPaintTheRealChildrenAndKeepTheFirstBeforePicture)
{
    // This stage lends its engine and its two pictures. It is declared first and so outlives the
    // plane and the child, which hold only a reference and a plain pointer to them.
    Stage stage(40, 28, 3, 2, 37, 23);
    RecordingPlane plane(stage.effector);
    plane.setBounds(0, 0, 37, 23);
    plane.setVisible(true);
    Picture picture;
    picture.setBounds(0, 0, 40, 28);
    picture.image = stage.beforeImage.get();
    picture.setVisible(true);
    plane.addChild(&picture);
    ImageEffector& e = stage.effector;

    ASSERT_TRUE(e.acquire(&plane));
    EXPECT_FALSE(plane.isOpaque());
    ASSERT_TRUE(e.captureBefore());
    ASSERT_EQ(plane.calls.size(), 1u);
    EXPECT_EQ(plane.calls[0], std::make_pair(true, false)) << "the engine stays out of its own capture";
    // Once a before picture exists the engine covers the plane, so the plane counts as opaque
    // although its own content does not make it so.
    EXPECT_TRUE(plane.isOpaque());
    EXPECT_FALSE(e.isCapturing());

    // Several changes before the transition: the first picture stays.
    picture.image = stage.afterImage.get();
    EXPECT_FALSE(e.captureBefore());
    ASSERT_TRUE(e.captureAfter());
    EXPECT_FALSE(e.captureAfter());
    // Two calls, not three or four: one for the first before picture and one for the after
    // picture. The two refused captures painted nothing.
    ASSERT_EQ(plane.calls.size(), 2u);
    EXPECT_EQ(plane.calls[1], std::make_pair(true, false));
    // Taking the after picture must not disturb the work picture, which still holds before until
    // the effect advances.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(pixel(e.getWork(), x, y), pixel(*stage.beforeImage, x, y));

    auto frame = ImageBRGB::create(37, 23);
    EXPECT_TRUE(e.paint(*frame));
    EXPECT_EQ(pixel(*frame, 5, 5), pixel(*stage.beforeImage, 5, 5));

    // The end shows after and gives the plane its own opacity back.
    e.start(2, 0);
    EXPECT_FALSE(e.advance(0));
    // Ends the effect early, while advance still reports that it is running. Finish must therefore
    // put the after picture in place itself.
    e.finish();
    EXPECT_EQ(e.getCode(), -1);
    EXPECT_FALSE(plane.isOpaque());
    EXPECT_FALSE(e.isBeforeCaptured());
    EXPECT_FALSE(e.paint(*frame)) << "nothing captured after the end";
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(pixel(e.getWork(), x, y), pixel(*stage.afterImage, x, y));
}

// Codes without an effect, and rule transitions without a usable mask, fall back to a plain cut.
// The length of 1500 passed below must not delay any of them.
TEST(ImageEffector, InstantEffectsAndCutsEndAtTheFirstAdvance)
{
    auto grey = zolib2::ImageBS::create(37, 23);
    // A valid picture of the plane's size but not an ImageBS, so it is refused for its type and
    // not for its dimensions.
    std::shared_ptr<zolib2::ImageBRGB> colourRule = zolib2::ImageBRGB::create(37, 23);
    struct Case {
        const char* name;
        int code;
        std::shared_ptr<Image> rule;
    };
    const Case cases[] = {
        {"cut", 0, nullptr},
        {"cut 7", 7, nullptr},
        {"code outside the table", 250, nullptr},
        {"negative code", -3, nullptr},
        {"rule transition without a rule", 300, nullptr},
        {"rule transition with a picture that is no mask", 300, colourRule},
        {"rule transition with an empty rule", 300, zolib2::ImageBS::create(0, 5)},
    };
    for (const Case& c : cases) {
        Stage stage(40, 28, 3, 2, 37, 23);
        stage.prepare(c.code, 1500, c.rule, 10);
        EXPECT_TRUE(stage.effector.advance(0)) << c.name;
        stage.end();
        EXPECT_TRUE(showsPicture(stage, *stage.afterImage)) << c.name;
    }
}

// The call with 0 opens the effect and is not counted. The loop then makes 14 calls that return
// false, and the next one, the fifteenth, returns true.
TEST(ImageEffector, StepEffectOfFifteenStepsEndsAtItsFifteenthAdvance)
{
    Stage stage(40, 28, 3, 2, 37, 23);
    // A length of 0 does not shorten a step effect, because its total comes from the step count.
    stage.prepare(3, 0);
    EXPECT_EQ(stage.effector.getTotal(), 15);
    EXPECT_FALSE(stage.effector.advance(0));
    for (int step = 1; step < 15; ++step)
        ASSERT_FALSE(stage.effector.advance(-1)) << step;
    EXPECT_TRUE(stage.effector.advance(-1));
    // The total goes back to 0 with the end of the effect, with no separate call to finish.
    EXPECT_EQ(stage.effector.getTotal(), 0);

    // A time-based effect ends once the elapsed time reaches its length.
    Stage timed(40, 28, 3, 2, 37, 23);
    // The limit is inclusive: 1499 of 1500 still runs and 1500 ends it.
    timed.prepare(25, 1500);
    EXPECT_FALSE(timed.effector.advance(0));
    EXPECT_FALSE(timed.effector.advance(1499));
    EXPECT_TRUE(timed.effector.advance(1500));

    // A negative length (a broken speed) ends at once rather than never.
    Stage negative(40, 28, 3, 2, 37, 23);
    negative.prepare(25, -20);
    EXPECT_TRUE(negative.effector.advance(0));
}

// The plane draws nothing once the effect is over, so the last transition frame would stay on the
// screen unless the area below were repainted.
TEST(ImageEffector, EndOfATransitionOnATransparentPlaneRepaintsWhatLiesBeneath)
{
    Stage stage(40, 28, 3, 2, 37, 23);
    stage.afterImage.reset(); // the plane's children draw nothing afterwards
    stage.prepare(25, 1000);
    ASSERT_FALSE(stage.effector.advance(0));
    ASSERT_FALSE(stage.effector.advance(400));
    // Brings a frame from the middle of the effect to the screen, so the final check proves that
    // those pixels were replaced.
    stage.root.repaintDirty();
    EXPECT_EQ(stage.shown(30, 10), pixel(*stage.beforeImage, 30, 10));
    ASSERT_TRUE(stage.effector.advance(1000));
    stage.end();
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(stage.shown(x, y), Beneath) << x << ", " << y;
}

// The rows agree with time * speedFactor * lengthFactor / 1000, rounded down and held between 0
// and the largest int. For example 7 * 33 * 100 = 23100 gives 23.
TEST(ImageEffector, TransitionLengthsAreWideAndClamped)
{
    const std::int64_t intMax = std::numeric_limits<int>::max();
    struct Case {
        std::int64_t time, speedFactor, lengthFactor;
        int length;
    };
    // The first row with intMax has a product that still fits in 64 bits. With 0xFFFFFFFF as the
    // third factor it needs about 79 bits, so the clamp cannot wait until everything is
    // multiplied. The last row gives 2147483640, just under the limit, and must come through
    // unchanged.
    const Case cases[] = {
        {150, 100, 100, 1500},
        {150, 50, 100, 750},
        {7, 33, 100, 23},
        {0, 100, 100, 0},
        {-100, 100, 100, 0},
        {100, 65535, 100, 655350},
        {intMax, 65535, 100, int(intMax)},
        {intMax, 65535, 0xFFFFFFFF, int(intMax)},
        {intMax / 10, 100, 100, int(intMax / 10 * 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageEffector::transitionLength(c.time, c.speedFactor, c.lengthFactor), c.length)
            << c.time << " at " << c.speedFactor << "%";
}

} // namespace
