// The graph commands 112-121 and the screen commands 96-97, each run by the
// decoder from an assembled script over the real planes.
#include "tests/engine/stage/PlaneFixture.h"

#include "baselib/platform/CodePage.h"
#include "engine/script/PauseListener.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/SettingItemVisualEffect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace planetest {
namespace {

using namespace qor::LayerAttribute;
using Params = std::vector<Param>;
using qor::PlaneTransitionTimer;

// Global layers are skipped because the scripts here never made them. The ids come out in the
// order getLayers() yields them, and the tests compare that with ascending lists such as {3, 4}.
std::vector<int> scriptIds(const qor::LayerManager& layers)
{
    std::vector<int> out;
    for (const auto& [id, info] : layers.getLayers())
        if (!info->global)
            out.push_back(id);
    return out;
}

// Compares the three low bytes and ignores the top one. The tolerance is inclusive: with 1,
// 0x102030 matches 0x112030 but not 0x122030. Each byte becomes an int before the subtraction, so
// a smaller first value gives a negative difference instead of wrapping.
bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// The script's marks hold it until the test lets it go on.
std::unique_ptr<PlaneRig> heldRig(Script& script)
{
    auto rig = script.rig();
    // Holding has to be on before start(), or the script could run past its first mark before the
    // test looks at it.
    rig->harness.recorder().setHolding(true);
    return rig;
}

// Ends the mark that holds the script. The tests pump the rig afterwards and read the results of
// the following commands then.
void release(PlaneRig& rig)
{
    rig.harness.recorder().finish();
}

// Checks how ids are given out, how an id becomes a depth, and how a scene made by a cut replaces
// the old one.
TEST(GraphCommands, NewSceneAndLayerCommandsKeepTheirIdsOnThePlane)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}, {5, num(3)}});
    // The next free id is one above the highest in use; past 99 nothing is made.
    script.add(AddLayer, {{0, num(Tile)}, {3, num(20)}});
    script.add(AddLayer, {{0, num(Tile)}, {5, num(99)}});
    // The highest id is now 99, so the next would be 100 and no layer is made. The colour layer
    // asked for with id -4 does not appear either.
    script.add(AddLayer, {{0, num(Tile)}});
    script.add(AddLayer, {{17, num(0x405060)}, {5, num(-4)}});
    // Id -1: the highest in use.
    script.add(RemoveLayer, {});
    auto rig = script.rig();
    rig->run();
    // The scene took 3, the first tile took 4 and the second 99. The removal without an id took
    // away 99, which leaves these two.
    EXPECT_EQ(scriptIds(rig->layers), (std::vector<int>{3, 4}));
    auto* tile = rig->layer<qor::ImageLayer>(4);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getParent(), rig->graph.get());
    EXPECT_EQ(tile->getValue(Depth), -4) << "the higher the id, the further forward";
    EXPECT_EQ(tile->getValue(X), 20);
    EXPECT_EQ(rig->effector.getOwner(), nullptr) << "cuts leave no transition behind";
    // The tile stands at X 20, so column 20 shows the tile's own column 0, while column 19 still
    // shows the scene behind it.
    EXPECT_EQ(rig->root.pixel(20, 0), tilePixel(0, 0));
    EXPECT_EQ(rig->root.pixel(19, 0), dayPixel(19, 0));

    // A new scene with a cut replaces every layer at once.
    Script second;
    second.add(NewScene, {{0, num(Day)}, {5, num(3)}});
    second.add(AddLayer, {{0, num(Tile)}});
    second.add(NewScene, {{17, num(0x102030)}, {5, num(7)}});
    rig = second.rig();
    rig->run();
    EXPECT_EQ(scriptIds(rig->layers), (std::vector<int>{7}));
    ASSERT_NE(rig->layer<qor::ColorLayer>(7), nullptr);
    EXPECT_EQ(rig->layer<qor::ColorLayer>(7)->getValue(Width), StageWidth) << "the plane's size";
    EXPECT_TRUE(rig->showsColor(0x102030));
}

// Times are in hundredths of a second and are scaled by the plane's speed factor in percent: 150
// at 50 gives 1500 ms * 50 / 100 = 750 ms. Stepped effects divide that length by their number of
// steps to get the timer interval.
TEST(GraphCommands, TransitionsLastTheirTimeScaledByTheSpeedFactor)
{
    struct Case {
        int effect, time, speedFactor;
        // Expected running time in milliseconds. For a stepped effect it is steps times the
        // truncated interval, which can be less than the time asked for: 1000 / 64 gives 15, and
        // 64 * 15 is 960.
        int length;
        bool stepMode;
        std::uint32_t interval;
    };
    const Case cases[] = {
        // Time-based effects are redrawn at the display's rate.
        {25, 100, 100, 1000, false, PlaneTransitionTimer::FrameInterval},
        {4, 50, 100, 500, false, PlaneTransitionTimer::FrameInterval},
        // Fifteen steps in 1500 ms: one every 100 ms; half as long at 50 %.
        {1, 150, 100, 1500, true, 100},
        {1, 150, 50, 750, true, 50},
        // 64 steps of 15 ms: the interval truncates.
        {9, 100, 100, 64 * 15, true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " speed " << c.speedFactor);
        Script script;
        // The factor belongs to the plane, so it is set before the scenes whose transition it has
        // to scale.
        script.add(SetUpPlane, {{4, num(c.speedFactor)}});
        script.add(NewScene, {{0, num(Day)}});
        script.add(NewScene, {{0, num(Night)}, {1, num(c.effect)}, {6, num(c.time)}}).mark();
        auto rig = script.rig();
        rig->start();
        // A short pump lets the script reach the transition. The 5 ms count towards its length and
        // are covered by the slack below.
        rig->pumpFor(5);
        EXPECT_EQ(rig->graphCommands.getState(), PlaneTransitionTimer::Running);
        EXPECT_EQ(rig->graphCommands.isStepMode(), c.stepMode);
        EXPECT_EQ(rig->graphCommands.getInterval(), c.interval);
        // The end can fall up to about one timer tick away from the nominal length, so the test
        // looks one slack before it and one after. For 1500 ms with interval 100 the slack is 108:
        // the looks fall at 5 + 1392 = 1397 ms and at 1613 ms. A new case must be longer than its
        // slack, since the unsigned subtraction below would wrap otherwise.
        const std::uint32_t slack = std::max<std::uint32_t>(c.interval, 16) + 8;
        rig->pumpFor(std::uint32_t(c.length) - slack);
        EXPECT_EQ(rig->marks(), 0u) << "still running";
        EXPECT_FALSE(rig->showsNight());
        rig->pumpFor(2 * slack);
        EXPECT_EQ(rig->marks(), 1u);
        EXPECT_TRUE(rig->showsNight());
        EXPECT_EQ(rig->graphCommands.getState(), PlaneTransitionTimer::Idle);
        EXPECT_EQ(rig->effector.getOwner(), nullptr);
    }
}

// Fast forward turns a transition into a cut only while the setting is Skippable. NotSkippable
// keeps the transition running even then, and Off cuts at normal speed too.
TEST(GraphCommands, TheVisualEffectSettingAndFastForwardMakeCuts)
{
    struct Case {
        int setting;
        bool fast;
        bool cut;
    };
    const Case cases[] = {
        {qor::SettingItemVisualEffect::Skippable, false, false},
        {qor::SettingItemVisualEffect::Skippable, true, true},
        {qor::SettingItemVisualEffect::NotSkippable, true, false},
        {qor::SettingItemVisualEffect::Off, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << " fast " << c.fast);
        Script script;
        script.add(NewScene, {{0, num(Day)}});
        script.add(NewScene, {{0, num(Night)}, {1, num(25)}}).mark();
        auto rig = script.rig();
        // The item is a temporary that passes the choice on to the graph commands, which keep it.
        // This comes before start(), so that the transition is begun under the setting being
        // tested.
        qor::SettingItemVisualEffect(&rig->graphCommands).setValue(c.setting);
        rig->speed.setFast(c.fast);
        rig->start();
        // 40 ms is ample for a cut and far too short for the wipe, so the mark count tells the two
        // apart.
        rig->pumpFor(40);
        EXPECT_EQ(rig->marks(), c.cut ? 1u : 0u);
        EXPECT_EQ(rig->showsNight(), c.cut);
    }
}

// Covers the extremes of time and factor. The factor is held in 16 bits, so 65536 becomes 0 and
// behaves like a factor of 0: the length is nothing and the command ends at once. A negative time
// ends at once as well.
TEST(GraphCommands, TransitionLengthsNeverWrapOrHang)
{
    struct Case {
        int speedFactor, time;
        bool runs;
    };
    const Case cases[] = {
        // A factor of -1 is kept as 65535: a very long transition, not a negative one.
        {-1, INT_MAX, true},
        {100, -5, false},
        {0, 100, false},
        {65536, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speedFactor << " time " << c.time);
        Script script;
        script.add(SetUpPlane, {{4, num(c.speedFactor)}});
        script.add(NewScene, {{0, num(Day)}});
        script.add(NewScene, {{0, num(Night)}, {1, num(25)}, {6, num(c.time)}}).mark();
        auto rig = script.rig();
        rig->start();
        rig->pumpFor(100);
        // The cast repeats the 16-bit wrap for the expected value: -1 gives 65535 and 65536 gives
        // 0.
        EXPECT_EQ(rig->graphCommands.getSpeedFactor(), std::uint16_t(c.speedFactor));
        EXPECT_EQ(rig->marks(), c.runs ? 0u : 1u);
        // The player's skip ends even the longest at once.
        rig->harness.decoder().skipCommand();
        rig->pumpFor(20);
        // For the cases that had already ended, this also shows that a late skip does not produce
        // a second mark.
        EXPECT_EQ(rig->marks(), 1u);
        EXPECT_TRUE(rig->showsNight());
    }
}

// The first setup has one valid size and one of -1, and is expected to leave position and size
// alone while still removing the layers. The second makes the plane larger than the stage, and a
// transition must then still run and finish.
TEST(GraphCommands, SetupPlacesThePlaneAndALargerPlaneKeepsWithinThePictures)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    script.add(SetUpPlane, {{0, num(1)}, {1, num(2)}, {2, num(30)}, {3, num(-1)}}).mark();
    // Larger than the window, whose pictures the transitions are drawn in.
    script.add(SetUpPlane, {{0, num(0)}, {1, num(0)}, {2, num(StageWidth * 2)}, {3, num(StageHeight + 9)}});
    script.add(NewScene, {{0, num(Day)}});
    script.add(NewScene, {{0, num(Night)}, {1, num(14)}, {6, num(40)}}).mark();
    auto rig = heldRig(script);
    rig->start();
    rig->pumpFor(5);
    EXPECT_TRUE(scriptIds(rig->layers).empty()) << "setup removes the layers";
    EXPECT_EQ(rig->graph->getBounds(), (Rect{0, 0, StageWidth, StageHeight})) << "one size below 0 keeps it";
    // The setup asked for X 1, but the position is dropped together with the size.
    EXPECT_EQ(rig->graph->getX(), 0);
    // Holding goes off before the release, so the second mark does not stop the script and it can
    // run to its end, as stopped() checks below.
    rig->harness.recorder().setHolding(false);
    release(*rig);
    rig->pumpFor(200);
    EXPECT_EQ(rig->graph->getWidth(), StageWidth * 2);
    EXPECT_EQ(rig->effector.getCode(), 14);
    EXPECT_FALSE(rig->showsNight());
    rig->pumpFor(400);
    EXPECT_TRUE(rig->harness.stopped());
    EXPECT_TRUE(rig->showsNight());
}

// Changes made with effect -1 reach the layer list but not the screen. The later Transition
// command then plays them all as one wipe, from the picture that was frozen first.
TEST(GraphCommands, AFrozenPlaneShowsLaterChangesAsOneTransition)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    // A negative effect: the layers go unseen, the screen stays frozen.
    script.add(Clear, {{0, num(-1)}});
    script.add(AddLayer, {{0, num(Tile)}, {5, num(2)}, {1, num(-1)}});
    script.add(AddLayer, {{0, num(Night)}, {5, num(1)}, {1, num(-1)}}).mark();
    // This command takes its effect in parameter 0 and its time in 1, whereas NewScene takes them
    // in 1 and 6.
    script.add(Transition, {{0, num(25)}, {1, num(100)}}).mark();
    auto rig = heldRig(script);
    rig->start();
    rig->pumpFor(200);
    // The layers already exist at this point; the next checks show that the screen has not
    // followed them.
    EXPECT_EQ(scriptIds(rig->layers), (std::vector<int>{1, 2}));
    EXPECT_TRUE(rig->graph->isEffectOwner());
    EXPECT_TRUE(rig->showsDay()) << "the frozen picture";
    release(*rig);
    // Half of the 1000 ms wipe: the left edge shows the new scene and the right edge still the
    // frozen one.
    rig->pumpFor(500);
    EXPECT_EQ(rig->marks(), 1u);
    // The wipe runs from the picture frozen before the first change.
    EXPECT_EQ(rig->root.pixel(0, 20), nightPixel(0, 20));
    EXPECT_EQ(rig->root.pixel(StageWidth - 1, 20), dayPixel(StageWidth - 1, 20));
    rig->pumpFor(600);
    EXPECT_EQ(rig->marks(), 2u);
    EXPECT_EQ(rig->root.pixel(2, 2), tilePixel(2, 2)) << "the tile in front: the higher id";
    EXPECT_EQ(rig->root.pixel(30, 20), nightPixel(30, 20));
}

// A change whose result equals the current state must end at once and must not take the effector.
// Each case changes a layer made by its first command and then reads the values the layer ended up
// with.
TEST(GraphCommands, ChangeRunsATransitionOnlyWhenSomethingChanges)
{
    struct Case {
        const char* name;
        Params before;
        Params change;
        // Whether the transition is expected to run. The x and red after it are the layer's final
        // values whether or not it does.
        bool runs;
        int x;
        int red;
    };
    const Params image{{0, num(Day)}, {3, num(2)}};
    const Params color{{17, num(0x102030)}};
    // Parameter 128 + n withdraws parameter n: 128 + 3 cancels the new X, and 145 = 128 + 17
    // cancels the new colour. Parameter 18 forces the transition even though nothing differs.
    // Without a layer id, or with one that does not exist, nothing changes.
    const Case cases[] = {
        {"the values it has", image, {{5, num(0)}, {3, num(2)}, {1, num(25)}}, false, 2, 0},
        {"a new value", image, {{5, num(0)}, {3, num(4)}, {1, num(25)}}, true, 4, 0},
        {"forced", image, {{5, num(0)}, {3, num(2)}, {1, num(25)}, {18, num(1)}}, true, 2, 0},
        {"withdrawn", image, {{5, num(0)}, {3, num(4)}, {128 + 3, num(1)}, {1, num(25)}}, false, 2, 0},
        {"no layer id", image, {{3, num(4)}, {1, num(25)}}, false, 2, 0},
        {"a missing layer", image, {{5, num(9)}, {3, num(4)}, {1, num(25)}}, false, 2, 0},
        {"the colour it has", color, {{5, num(0)}, {17, num(0x102030)}, {1, num(25)}}, false, 0, 0x10},
        {"a new colour", color, {{5, num(0)}, {17, num(0x405060)}, {1, num(25)}}, true, 0, 0x40},
        {"the colour withdrawn",
         color,
         {{5, num(0)}, {17, num(0x405060)}, {145, num(1)}, {1, num(25)}},
         false,
         0,
         0x10},
        {"a colour for an image layer", image, {{5, num(0)}, {17, num(0x405060)}, {1, num(25)}}, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        script.add(NewScene, c.before);
        script.add(ChangeLayer, c.change).mark();
        auto rig = script.rig();
        rig->start();
        rig->pumpFor(40);
        EXPECT_EQ(rig->marks(), c.runs ? 0u : 1u);
        EXPECT_EQ(rig->effector.getOwner() != nullptr, c.runs) << "no capture without a change";
        // Long enough for the wipe to end. The cases without one must stay at a single mark.
        rig->pumpFor(1100);
        EXPECT_EQ(rig->marks(), 1u);
        qor::ManagedLayer* layer = rig->layers.getLayer(0).get();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getAnimationTarget()->getValue(X), c.x);
        EXPECT_EQ(layer->getAnimationTarget()->getValue(Red), c.red);
    }

    // A pending capture is always resolved, here by a cut that shows the change.
    Script pending;
    pending.add(NewScene, image);
    // Effect -1 freezes the screen, so a capture is waiting when the next command comes.
    pending.add(Transition, {{0, num(-1)}});
    // X stays at 2 and the picture becomes the night one. No effect is given, so the change is a
    // cut, which must also give the effector back.
    pending.add(ChangeLayer, {{5, num(0)}, {3, num(2)}, {0, num(Night)}}).mark();
    auto rig = pending.rig();
    rig->start();
    rig->pumpFor(40);
    EXPECT_EQ(rig->marks(), 1u);
    EXPECT_EQ(rig->effector.getOwner(), nullptr);
    // The layer stands at X 2, so screen column 2 shows the picture's column 0.
    EXPECT_EQ(rig->root.pixel(2, 0), nightPixel(0, 0));
}

// A preset belongs to a picture and a number, and the X given with it is added as an offset. With
// (10, 20) stored for the tile, layer 0 lands at 10 + 5 = 15 and layer 1, after its change, at 10
// - 1 = 9.
TEST(GraphCommands, PresetPositionsPlaceLayersAndAreReadBack)
{
    // Numbers of the script variables that receive the position. They hide the layer attributes of
    // the same names, which is why those are written in full below.
    enum { X = 0, Y = 1 };
    Script script;
    script.add(NewScene, {{0, num(Tile)}, {5, num(0)}, {18, num(2)}, {3, num(5)}});
    script.add(AddLayer, {{0, num(Tile)}, {5, num(1)}, {18, num(2)}});
    // Without a picture of its own, the change takes the layer's.
    script.add(ChangeLayer, {{5, num(1)}, {19, num(2)}, {3, num(-1)}});
    // Reads the stored preset for layer 0's picture, not the layer's position: the result is 10,
    // without the offset of 5.
    script.add(ReadPreset, {{0, num(0)}, {1, num(2)}, {2, num(X)}, {3, num(Y)}});
    script.add(Print, {{0, var(X)}, {2, var(Y)}});
    // Layer 40 does not exist and no variable is named for Y. X therefore becomes 0, while Y keeps
    // the 20 from the read before.
    script.add(ReadPreset, {{0, num(40)}, {1, num(2)}, {2, num(X)}});
    script.add(Print, {{0, var(X)}, {2, var(Y)}});
    auto rig = script.rig();
    // The preset has to be stored before the script runs, since its first command already looks it
    // up.
    rig->presets.set(Tile, 2, {10, 20});
    rig->run();
    EXPECT_EQ(rig->layer<qor::ImageLayer>(0)->getValue(qor::LayerAttribute::X), 15);
    EXPECT_EQ(rig->layer<qor::ImageLayer>(0)->getValue(qor::LayerAttribute::Y), 20);
    EXPECT_EQ(rig->layer<qor::ImageLayer>(1)->getValue(qor::LayerAttribute::X), 9);
    EXPECT_EQ(rig->harness.recorder().printed(), (std::vector<std::string>{"10 20", "0 20"}))
        << "a missing layer reads (0, 0), and only the variables given are set";
}

// A rule picture decides when each pixel changes. Half way through, the left edge must be the new
// scene and the right edge still the old one.
TEST(GraphCommands, RuleTransitionsChangeTheDarkPartsFirst)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    script.add(NewScene, {{0, num(Night)}, {1, num(-1)}});
    // Effect 0 with a rule is the rule transition.
    script.add(Transition, {{1, num(100)}, {2, num(Rule)}}).mark();
    auto rig = script.rig();
    rig->start();
    rig->pumpFor(500);
    EXPECT_EQ(rig->effector.getCode(), qor::ImageEffector::RuleEffect);
    // The masked blend's full weight is 255 of 256: within one step.
    EXPECT_TRUE(near(rig->root.pixel(0, 3), nightPixel(0, 3), 1));
    EXPECT_TRUE(near(rig->root.pixel(StageWidth - 1, 3), dayPixel(StageWidth - 1, 3), 1));
    rig->pumpFor(600);
    EXPECT_EQ(rig->marks(), 1u);
    // The finished transition must show the new scene itself, so the one-step tolerance allowed
    // half way no longer applies.
    EXPECT_TRUE(rig->showsNight());
}

// The wait ends at once when nothing is running, holds the script until a running transition ends,
// or, with parameter 0 set, ends that transition itself.
TEST(GraphCommands, WaitFinishesWithTheTransitionOrEndsIt)
{
    struct Case {
        bool running;
        bool skip;
        // Upper bound in milliseconds, counted from the release of the first mark, for the wait to
        // have let the script reach the second.
        std::uint32_t finishedBy;
    };
    const Case cases[] = {{false, false, 20}, {true, false, 1100}, {true, true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "running " << c.running << " skip " << c.skip);
        Script script;
        script.add(NewScene, {{0, num(Day)}});
        // Asynchronous: the script goes on while the wipe runs.
        script.add(NewScene, {{0, num(Night)}, {1, num(c.running ? 25 : 0)}, {2, num(1)}}).mark();
        script.add(WaitTransition, {{0, num(c.skip)}}).mark();
        auto rig = heldRig(script);
        rig->start();
        rig->pumpFor(20);
        // The script is held at the first mark, between the scene and the wait, so the timer's
        // state can be read before the wait acts on it.
        ASSERT_EQ(rig->marks(), 1u);
        EXPECT_EQ(rig->graphCommands.getState() == PlaneTransitionTimer::Running, c.running);
        release(*rig);
        rig->pumpFor(c.finishedBy);
        EXPECT_EQ(rig->marks(), 2u);
        EXPECT_TRUE(rig->showsNight());
    }
}

// A pause stops the drawing but not the clock. After 300 ms of running and 2000 ms of pause the
// wipe is overdue and ends soon after the resume; if the pause did not count, it would be only
// some 340 ms in.
TEST(GraphCommands, PausedTimeCountsAsElapsed)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    script.add(NewScene, {{0, num(Night)}, {1, num(25)}}).mark();
    auto rig = script.rig();
    rig->start();
    rig->pumpFor(300);
    rig->harness.decoder().paused({nullptr, qor::PauseEvent::Paused});
    EXPECT_EQ(rig->graphCommands.getState(), PlaneTransitionTimer::Paused);
    rig->pumpFor(2000);
    EXPECT_EQ(rig->marks(), 0u);
    EXPECT_FALSE(rig->showsNight());
    // A skip during the pause must be ignored: the state stays Paused, and the new scene appears
    // only after the resume.
    rig->harness.decoder().skipCommand();
    EXPECT_EQ(rig->graphCommands.getState(), PlaneTransitionTimer::Paused) << "no skip while paused";
    rig->harness.decoder().resumed({nullptr, qor::PauseEvent::Resumed});
    rig->pumpFor(40);
    EXPECT_EQ(rig->marks(), 1u);
    EXPECT_TRUE(rig->showsNight());
}

// A shake uses the transition timer but has no new scene: it shifts the current picture and must
// leave it as it was.
TEST(GraphCommands, ShakesMoveTheUnchangedPicture)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    script.add(Shake, {{0, num(0)}, {1, num(50)}}).mark();
    auto rig = script.rig();
    rig->start();
    rig->pumpFor(5);
    EXPECT_EQ(rig->effector.getCode(), 200);
    EXPECT_EQ(rig->graphCommands.getInterval(), 250u) << "two steps in 500 ms";
    // The picture is moved up by 16 rows, so the top row shows row 16 and the bottom row is left
    // empty, as the next check expects.
    EXPECT_EQ(rig->root.pixel(3, 0), dayPixel(3, 16)) << "16 pixels too high";
    EXPECT_EQ(rig->root.pixel(3, StageHeight - 1), 0u);
    rig->pumpFor(500);
    EXPECT_EQ(rig->marks(), 1u);
    EXPECT_TRUE(rig->showsDay());
}

// Unlike the transitions, a fade takes its time in milliseconds: 400 is over within the 455 ms
// pumped here. Fading in starts from the plain colour even though the scene was already visible.
TEST(ScreenCommands, FadesInFromAndOutToBlackOrWhite)
{
    struct Case {
        Command command;
        // An absent selector is a case of its own and means black for both commands. The given
        // values are mirrored: white is -1 when fading in and 0 when fading out.
        std::optional<int> selector;
        std::uint32_t color;
    };
    const Case cases[] = {
        {FadeIn, {}, 0x000000},  {FadeIn, -1, 0xFFFFFF}, {FadeIn, 0, 0x000000},
        {FadeOut, {}, 0x000000}, {FadeOut, 0, 0xFFFFFF}, {FadeOut, -1, 0x000000},
    };
    for (const Case& c : cases) {
        const bool fromColor = c.command == FadeIn;
        SCOPED_TRACE(testing::Message() << c.command << " selector " << c.selector.value_or(99));
        Params params{{0, num(400)}};
        if (c.selector)
            params.push_back({1, num(*c.selector)});
        Script script;
        script.add(NewScene, {{0, num(Day)}});
        script.add(c.command, params).mark();
        auto rig = script.rig();
        rig->start();
        rig->pumpFor(5);
        EXPECT_EQ(rig->marks(), 0u);
        // A fade-in begins at the colour and a fade-out at the scene. The tolerance of 24 per
        // channel leaves room for the little the fade has progressed in the first 5 ms.
        const std::uint32_t start = fromColor ? c.color : dayPixel(40, 30);
        EXPECT_TRUE(near(rig->root.pixel(40, 30), start, 24)) << std::hex << rig->root.pixel(40, 30);
        rig->pumpFor(200);
        EXPECT_FALSE(near(rig->root.pixel(40, 30), start, 24)) << "half way";
        rig->pumpFor(250);
        EXPECT_EQ(rig->marks(), 1u);
        // After a fade-out the stage itself stays filled with the colour, so the final picture
        // remains once the effector is free again.
        EXPECT_EQ(rig->stage->isFilled(), !fromColor);
        EXPECT_EQ(rig->stage->isChildrenVisible(), fromColor) << "a faded-out stage hides its children";
        EXPECT_TRUE(fromColor ? rig->showsDay() : rig->showsColor(c.color));
        EXPECT_EQ(rig->effector.getOwner(), nullptr);
    }
}

// The visual effect setting does not reach the fades: Off still lets one run, and NotSkippable
// does not protect one from fast forward. This differs from the graph transitions, where the
// setting decides.
TEST(ScreenCommands, FadesAreInstantUnderFastForwardOnly)
{
    struct Case {
        bool fast;
        int setting;
        bool instant;
    };
    const Case cases[] = {
        {false, qor::SettingItemVisualEffect::Skippable, false},
        {true, qor::SettingItemVisualEffect::NotSkippable, true},
        {false, qor::SettingItemVisualEffect::Off, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fast " << c.fast << " setting " << c.setting);
        Script script;
        script.add(NewScene, {{0, num(Day)}});
        script.add(FadeOut, {{0, num(500)}, {1, num(0)}}).mark();
        auto rig = script.rig();
        qor::SettingItemVisualEffect(&rig->graphCommands).setValue(c.setting);
        rig->speed.setFast(c.fast);
        rig->start();
        rig->pumpFor(30);
        EXPECT_EQ(rig->marks(), c.instant ? 1u : 0u);
        EXPECT_EQ(rig->showsColor(0xFFFFFF), c.instant);
    }
}

// The plane owns the effector while it is frozen, so the fade cannot take it. The command ends
// without filling the stage, and the frozen picture and its ownership stay.
TEST(ScreenCommands, AFadeWhileThePlaneIsFrozenDoesNothingAndEndsAtOnce)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    script.add(Clear, {{0, num(-1)}});
    script.add(FadeOut, {{0, num(500)}}).mark();
    auto rig = script.rig();
    rig->start();
    rig->pumpFor(30);
    EXPECT_EQ(rig->marks(), 1u);
    EXPECT_FALSE(rig->stage->isFilled());
    EXPECT_TRUE(rig->graph->isEffectOwner());
    EXPECT_TRUE(rig->showsDay());
}

// The skip comes 100 ms into a fade of 5000 ms. It must jump to the full colour, not stop at the
// shade reached so far.
TEST(ScreenCommands, SkipEndsAFadeAtItsFinalPicture)
{
    Script script;
    script.add(NewScene, {{0, num(Day)}});
    script.add(FadeOut, {{0, num(5000)}, {1, num(0)}}).mark();
    auto rig = script.rig();
    rig->start();
    rig->pumpFor(100);
    EXPECT_EQ(rig->screenCommands.getInterval(), PlaneTransitionTimer::FrameInterval);
    rig->harness.decoder().skipCommand();
    rig->pumpFor(20);
    EXPECT_EQ(rig->marks(), 1u);
    EXPECT_TRUE(rig->showsColor(0xFFFFFF));
}

// One choice stands for two flags: 0 is disabled, 1 is enabled and skippable, 2 is enabled and not
// skippable. Values outside that range are clamped, so 7 becomes 2 and -1 becomes 0.
TEST(SettingItemVisualEffect, NamesChoicesAndTheExecutorsTwoFlags)
{
    Script script;
    auto rig = script.rig();
    qor::SettingItemVisualEffect item(&rig->graphCommands);
    EXPECT_STREQ(item.key(), "VisualEffect");
    EXPECT_EQ(zolib2::platform::cp932ToUtf8(item.displayName()), "画面効果");
    std::vector<std::string> labels;
    for (int i = 0; i < item.choiceCount(); ++i)
        labels.push_back(zolib2::platform::cp932ToUtf8(item.choiceLabel(i)));
    EXPECT_EQ(labels, (std::vector<std::string>{"なし", "スキップ可", "スキップ不可"}));
    // An index past the last choice gives null, not an empty label.
    EXPECT_EQ(item.choiceLabel(3), nullptr);
    EXPECT_EQ(item.value(), 1) << "on and skippable by default";

    struct Case {
        int set;
        int value;
        bool enabled, skippable;
    };
    // The order matters: 0 follows a value that cleared the skippable flag, so expecting it true
    // shows that setting 0 writes both flags and not just the enabled one.
    const Case cases[] = {{2, 2, true, false},
                          {7, 2, true, false},
                          {0, 0, false, true},
                          {-1, 0, false, true},
                          {1, 1, true, true}};
    for (const Case& c : cases) {
        item.setValue(c.set);
        EXPECT_EQ(item.value(), c.value) << c.set;
        EXPECT_EQ(rig->graphCommands.isVisualEffectEnabled(), c.enabled) << c.set;
        EXPECT_EQ(rig->graphCommands.isVisualEffectSkippable(), c.skippable) << c.set;
    }
}

} // namespace
} // namespace planetest
