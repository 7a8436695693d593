// The planes' saved records, their reset, and the stage as the save
// thumbnails see it.
#include "tests/engine/stage/PlaneFixture.h"
#include "tests/engine/stage/SavedRecords.h"

#include "engine/script/ContextSummarizerThumbnail.h"
#include "engine/script/ContextSummary.h"

#include <gtest/gtest.h>

namespace planetest {
namespace {

using Bytes = std::vector<std::uint8_t>;
using stagetest::load;
using stagetest::record;

// Fades the stage out to white and runs the script to its end.
std::unique_ptr<PlaneRig> fadedOut()
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    // The parameters name no colour, and the callers below expect white.
    script.add(FadeOut, {{0, num(100)}, {1, num(0)}});
    auto rig = script.rig();
    rig->run();
    return rig;
}

// The record is the four-byte tag followed by x, y, width and height as 32-bit integers, low byte
// first: 3 becomes 3, 0, 0, 0 and -4 becomes FC FF FF FF.
TEST(GraphArea, RecordRoundTripsAndBrokenOnesChangeNothing)
{
    Script script;
    auto rig = script.rig();
    rig->graph->setLocationAndSize(3, -4, 40, 20);
    const Bytes saved = record(*rig->graph);
    EXPECT_EQ(saved,
              (Bytes{'G', 'r', 'p', 'h', 3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF, 40, 0, 0, 0, 20, 0, 0, 0}));

    // Each call to rig() appends another end code to the same builder. That has no effect here
    // because none of these scripts is run.
    auto fresh = script.rig();
    ASSERT_TRUE(load(*fresh->graph, saved));
    EXPECT_EQ(fresh->graph->getX(), 3);
    EXPECT_EQ(fresh->graph->getY(), -4);
    EXPECT_EQ(fresh->graph->getWidth(), 40);
    EXPECT_EQ(record(*fresh->graph), saved);

    Bytes wrongTag = saved;
    wrongTag[0] = 'g';
    Bytes negative = saved;
    // Offset 12 is the width, after the tag, x and y at four bytes each, and 0xFFFFFFFF read as a
    // signed value is -1.
    stagetest::put32(negative, 12, 0xFFFFFFFF);
    const Bytes broken[] = {wrongTag, negative, Bytes(saved.begin(), saved.end() - 1), Bytes{}};
    for (const Bytes& bytes : broken) {
        auto other = script.rig();
        // A fresh rig per case, compared by its whole record, shows that a load failing late has
        // not already changed the position read before it.
        const Bytes before = record(*other->graph);
        EXPECT_FALSE(load(*other->graph, bytes)) << bytes.size();
        EXPECT_EQ(record(*other->graph), before);
    }
}

TEST(GraphArea, ClicksOnThePictureReachTheStageAndClickableLayersStillTakeThem)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    auto rig = script.rig();
    rig->run();
    // The frame covers the whole stage and is visible, so it is hidden to leave only the graphic
    // plane and the button in the search.
    rig->frame->setVisible(false);
    // The button lives on the stack and goes away before the rig, so it has to be taken out of the
    // plane again at the end of the test.
    zolib2::InputableComponent button;
    button.setLocation(8, 8);
    button.setSize(10, 10);
    button.setVisible(true);
    rig->graph->addChild(&button);

    std::int32_t x = 0, y = 0;
    // The button spans 8 to 17 in both directions. (30, 20) misses it and falls through the plane
    // to the stage; (10, 12) hits it, and the result is relative to its corner: 10 - 8 = 2 and 12
    // - 8 = 4.
    EXPECT_EQ(rig->root.findMouseTarget(30, 20, &x, &y), rig->stage.get());
    EXPECT_EQ(rig->root.findMouseTarget(10, 12, &x, &y), &button);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
    rig->graph->removeChild(&button);
}

TEST(ScreenArea, AStageSavedFadedOutLoadsFadedOut)
{
    auto rig = fadedOut();
    ASSERT_TRUE(rig->showsColor(0xFFFFFF));
    const Bytes saved = record(*rig->stage);
    // The first byte is 1 for a filled stage and 0 for a shown one; the other four hold the fill
    // colour.
    EXPECT_EQ(saved, (Bytes{1, 0xFF, 0xFF, 0xFF, 0}));

    Script plain;
    plain.add(NewScene, {{0, num(Day)}});
    auto fresh = plain.rig();
    fresh->run();
    ASSERT_TRUE(fresh->showsDay());
    ASSERT_TRUE(fresh->stage->reset());
    ASSERT_TRUE(load(*fresh->stage, saved));
    // The root repaints only invalidated rectangles, so white everywhere proves that load() marked
    // the whole stage dirty. Without that the day picture would stay on the screen.
    fresh->root.repaintDirty();
    EXPECT_TRUE(fresh->showsColor(0xFFFFFF)) << "the whole stage repainted with the fill";
    EXPECT_FALSE(fresh->stage->isChildrenVisible());
    EXPECT_EQ(record(*fresh->stage), saved);

    // And a stage saved shown loads shown.
    ASSERT_TRUE(load(*rig->stage, Bytes{0, 0, 0, 0, 0}));
    // This rig still has its day background under the fill, so clearing the fill is enough to show
    // it and no command has to run again.
    rig->root.repaintDirty();
    EXPECT_TRUE(rig->showsDay());

    // A flag that is neither 0 nor 1, a record one byte short, and no data.
    const Bytes broken[] = {Bytes{2, 0, 0, 0, 0}, Bytes{1, 0xFF, 0xFF, 0xFF}, Bytes{}};
    for (const Bytes& bytes : broken) {
        EXPECT_FALSE(load(*fresh->stage, bytes)) << bytes.size();
        // The stage is still filled from the good record above, so a failed load has to leave it
        // filled.
        EXPECT_EQ(record(*fresh->stage), saved);
        EXPECT_FALSE(fresh->stage->isChildrenVisible());
    }
}

TEST(Planes, ResetEndsFadesAndFreezes)
{
    auto rig = fadedOut();
    ASSERT_TRUE(rig->stage->reset());
    rig->root.repaintDirty();
    EXPECT_FALSE(rig->stage->isFilled());
    EXPECT_TRUE(rig->showsDay());
    EXPECT_EQ(record(*rig->stage), (Bytes{0, 0, 0, 0, 0}));

    // A frozen plane goes back to showing its layers.
    rig->graph->beginCapture();
    // Capturing makes the plane the owner of the shared effector and hides its children; reset()
    // has to undo both.
    EXPECT_TRUE(rig->graph->isEffectOwner());
    EXPECT_FALSE(rig->graph->isChildrenVisible());
    ASSERT_TRUE(rig->graph->reset());
    EXPECT_EQ(rig->effector.getOwner(), nullptr);
    EXPECT_TRUE(rig->graph->isChildrenVisible());

    // A fade in the middle ends with its final picture.
    Script fading;
    fading.add(NewScene, {{0, num(Day)}});
    fading.add(FadeOut, {{0, num(1000)}});
    rig = fading.rig();
    rig->start();
    // 300 ms is well inside the 1000 ms fade, so the stage still owns the effector when it is
    // reset.
    rig->pumpFor(300);
    ASSERT_TRUE(rig->stage->isEffectOwner());
    ASSERT_TRUE(rig->stage->reset());
    // Stage and graphic plane share this one effector, so an owner left behind would concern both.
    EXPECT_EQ(rig->effector.getOwner(), nullptr);
    EXPECT_TRUE(rig->stage->isChildrenVisible());
}

TEST(GraphCmdExecutor, RecordKeepsTheSpeedFactor)
{
    Script script;
    script.add(SetUpPlane, {{4, num(0x1234)}});
    auto rig = script.rig();
    rig->run();
    // Two bytes, low byte first: 0x1234 is saved as 34 12.
    const Bytes saved = record(rig->graphCommands);
    EXPECT_EQ(saved, (Bytes{0x34, 0x12}));
    // The reset puts the factor back to 100, so the value read after load() can only come from the
    // record.
    ASSERT_TRUE(rig->graphCommands.reset());
    EXPECT_EQ(rig->graphCommands.getSpeedFactor(), 100);
    ASSERT_TRUE(load(rig->graphCommands, saved));
    EXPECT_EQ(rig->graphCommands.getSpeedFactor(), 0x1234);
    // One byte is too short for the factor, and the loaded value stays.
    EXPECT_FALSE(load(rig->graphCommands, Bytes{7}));
    EXPECT_EQ(rig->graphCommands.getSpeedFactor(), 0x1234);
}

TEST(ScreenArea, GivesTheStageAsShownToThumbnails)
{
    // During a wipe the stage shows the transition's frame.
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    script.add(NewScene, {{0, num(Night)}, {1, num(25)}});
    auto rig = script.rig();
    rig->start();
    rig->pumpFor(500);
    qor::StageCapture& capture = *rig->stage;
    EXPECT_EQ(capture.getStageWidth(), StageWidth);
    EXPECT_EQ(capture.getStageHeight(), StageHeight);
    auto picture = zolib2::ImageBRGB::create(StageWidth, StageHeight);
    capture.paintStage(*picture);
    // The left edge already shows night while the right edge still shows day, so the capture was
    // taken mid-transition and not from either finished picture.
    EXPECT_EQ(picture->getPixel(0, 4) & 0xFFFFFF, nightPixel(0, 4));
    EXPECT_EQ(picture->getPixel(StageWidth - 1, 4) & 0xFFFFFF, dayPixel(StageWidth - 1, 4));
    // Nothing is pumped between the repaint and the capture, so both must show the same moment of
    // the wipe, pixel for pixel.
    for (int y = 0; y < StageHeight; ++y)
        for (int x = 0; x < StageWidth; ++x)
            ASSERT_EQ(picture->getPixel(x, y) & 0xFFFFFF, rig->root.pixel(x, y)) << x << ", " << y;

    // Its top-left corner lands at (0, 0) wherever it stands.
    rig->stage->setLocation(5, 3);
    // A new picture keeps the first capture's pixels from satisfying the check. If the stage's
    // location were applied, the pixel expected at (0, 4) would land at (5, 7).
    picture = zolib2::ImageBRGB::create(StageWidth, StageHeight);
    capture.paintStage(*picture);
    EXPECT_EQ(picture->getPixel(0, 4) & 0xFFFFFF, nightPixel(0, 4));

    // A faded-out stage gives a thumbnail of its fill.
    auto faded = fadedOut();
    qor::ContextSummarizerThumbnail thumbnail(faded->stage.get(), 8, 6);
    std::shared_ptr<qor::ContextSummaryItem> item = thumbnail.currentItem();
    auto* image = dynamic_cast<qor::ContextSummaryImage*>(item.get());
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->image, nullptr);
    // The fill is uniform, so the comparison holds however the stage is scaled down to 8 x 6.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(image->image->getPixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
} // namespace planetest
