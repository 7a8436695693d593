// Scripted layer animation: commands 160-166 run by the decoder on a fake
// clock, the tasks' bond to their layers, and the "DLC2" record.
#include "tests/engine/layers/LayerFixture.h"

#include "baselib/anim/AnimationTask.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TimerTaskScheduler.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/DynamicLayerController.h"
#include "engine/stage/DynamicLayerControllerCmdExecutor.h"
#include "tests/engine/stage/SavedRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace layertest {
namespace {

using namespace qor::LayerAttribute;
using Params = std::vector<Param>;
using zolib2::AnimationTaskParam;

// Drives layer animation in two ways: through scripts whose results are read from the tasks, the
// printed variables and the clock, and directly through the controller for the saved record.
// AnimationRig joins a DynamicLayerController, which holds the tasks, with the executor that turns
// script commands into work on it; both depend on the rig's layer manager, and ExecSpeed carries
// the fast-forward state. Script collects commands and runs them in a fresh rig. RecordRig fills
// the controller without a script at fixed clock times, so that saved bytes and task positions can
// be compared exactly.
enum AnimationCommand : std::uint16_t {
    MakeTask = 160,
    RemoveTasks = 161,
    StartTasks = 162,
    ChainTask = 163,
    WaitTask = 164,
    StopTask = 165,
    StopTasksFinal = 166,
};

struct AnimationRig : LayerRig {
    explicit AnimationRig(const ScenarioBuilder& s = scenario())
        : LayerRig(s), controller(&layers, &harness.scenario()), commands(&controller, &speed)
    {
        // Has to happen before the script runs, since the decoder needs this executor for the
        // animation commands.
        harness.decoder().registerExecutor(&commands);
    }
    // The layers go while the controller still listens.
    ~AnimationRig() { layers.reset(); }

    // Null when there is no such task. The pointer leads into the task, so it must not be kept
    // across a removal or replacement.
    const AnimationTaskParam* param(int task)
    {
        const zolib2::AnimationTask* t = controller.getAnimationManager().findTask(task);
        return t ? &t->getParam() : nullptr;
    }
    std::vector<int> taskIds()
    {
        // The full int range is needed because task ids may be negative, as -7 is in RecordRig.
        return controller.taskIdsIn(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    }
    // One main-loop pass at t, the clock standing still.
    void passAt(std::uint32_t t)
    {
        // With the automatic step off, reading the clock does not move it, so the whole pass
        // happens at t.
        harness.clock().setAutoStep(0);
        harness.clock().set(t);
        // Due tasks run before the messages, so what they post is handled in the same pass.
        zolib2::TimerTaskScheduler::getInstance().runDueTasks();
        zolib2::MessageQueue::getInstance()->dispatchAll();
    }

    // The order of these members matters: the executor is built with pointers to the speed and the
    // controller, so both must come before it.
    qor::ExecSpeed speed;
    qor::DynamicLayerController controller;
    qor::DynamicLayerControllerCmdExecutor commands;
};

// A script whose layer 1 is an image layer at (0, 0).
struct Script {
    Script() { add(CreateImageLayer, {{0, num(1)}}); }
    void add(std::uint16_t command, const Params& params) { s.code().command(command, params); }
    // Closes the script, so it is meant to be called once, and for scripts that reach their end.
    // The hook runs when the rig exists but the script has not begun, the moment to set the clock
    // or the speed.
    std::unique_ptr<AnimationRig> run(const std::function<void(AnimationRig&)>& before = {})
    {
        s.code().end();
        auto rig = std::make_unique<AnimationRig>(s);
        if (before)
            before(*rig);
        rig->run();
        return rig;
    }
    ScenarioBuilder s = scenario();
};

// In the make command, parameter 2 is the delay, 3 the duration, 6 the function and 7 the
// attribute. Values come either as a list in 8 with optional times in 9, or as from, to and by in
// 14, 15 and 16.
TEST(LayerAnimationCommands, MakeBuildsTheTaskFromItsParameters)
{
    // The defaults describe a linear, absolute task without duration, so a case spells out its
    // differences. When made is false the remaining fields are not looked at.
    struct Case {
        const char* name;
        Params params; // after task 1 on layer 1
        bool made;
        int functionType = AnimationTaskParam::Linear;
        std::vector<int> values = {};
        std::vector<int> times = {};
        int endMode = 0, absolute = 1, duration = 0;
        // Set when a target is given without a start, as in the visibility case: the task then
        // begins at the value the layer has.
        std::uint8_t startFromCurrent = 0;
    };
    const int L = AnimationTaskParam::Linear, D = AnimationTaskParam::Discrete;
    // Even times divide the duration by the gaps: three values over 1000 fall at 0, 500 and 1000.
    // From 5 by 10 becomes 5 and 15, while by 30 alone becomes 0 to 30 with absolute off. In the
    // last case 0x7FFFFFFF + 1 must wrap to the smallest int, which plain signed addition does not
    // guarantee.
    const Case cases[] = {
        {"attribute 21 is none", {{7, num(21)}, {14, num(0)}, {15, num(10)}}, false},
        {"no such layer", {{1, num(5)}, {7, num(X)}, {14, num(0)}, {15, num(10)}}, false},
        {"no values", {{7, num(X)}, {3, num(100)}}, false},
        {"visibility is discrete",
         {{7, num(Visible)}, {6, num(1)}, {3, num(100)}, {15, num(1)}},
         true,
         D,
         {0, 1},
         {0, 0},
         0,
         1,
         100,
         1},
        {"listed values get even times",
         {{7, num(X)}, {3, num(1000)}, {8, num(10)}, {8, num(20)}, {8, num(30)}},
         true,
         L,
         {10, 20, 30},
         {0, 500, 1000},
         0,
         1,
         1000},
        {"listed times are kept",
         {{7, num(X)}, {3, num(900)}, {8, num(1)}, {9, num(5)}, {8, num(2)}, {9, num(700)}},
         true,
         L,
         {1, 2},
         {5, 700},
         0,
         1,
         900},
        {"from and by",
         {{7, num(Y)}, {3, num(100)}, {14, num(5)}, {16, num(10)}},
         true,
         L,
         {5, 15},
         {0, 100},
         0,
         1,
         100},
        {"from and to win over by",
         {{7, num(Y)}, {3, num(100)}, {16, num(1)}, {15, num(9)}, {14, num(3)}},
         true,
         L,
         {3, 9},
         {0, 100},
         0,
         1,
         100},
        {"by alone is relative",
         {{7, num(Alpha)}, {3, num(100)}, {16, num(30)}},
         true,
         L,
         {0, 30},
         {0, 100},
         0,
         0,
         100},
        {"zero keep-final returns at the end",
         {{4, num(0)}, {7, num(X)}, {3, num(40)}, {14, num(0)}, {15, num(8)}},
         true,
         L,
         {0, 8},
         {0, 40},
         AnimationTaskParam::EndReturnsToBase,
         1,
         40},
        {"relative values",
         {{5, num(1)}, {7, num(X)}, {14, num(0)}, {15, num(8)}},
         true,
         L,
         {0, 8},
         {0, 0},
         0,
         0,
         0},
        {"an unknown function stays linear",
         {{6, num(7)}, {7, num(X)}, {14, num(0)}, {15, num(8)}},
         true,
         L,
         {0, 8},
         {0, 0}},
        {"a negative duration is none",
         {{7, num(X)}, {3, num(-50)}, {2, num(-9)}, {14, num(0)}, {15, num(8)}},
         true,
         L,
         {0, 8},
         {0, 0}},
        {"from by wraps",
         {{7, num(X)}, {14, num(0x7FFFFFFF)}, {16, num(1)}},
         true,
         L,
         {0x7FFFFFFF, std::numeric_limits<int>::min()},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        // The case's parameters follow these two, so the case without a layer can replace layer 1
        // by giving parameter 1 again as 5.
        Params params{{0, num(1)}, {1, num(1)}};
        params.insert(params.end(), c.params.begin(), c.params.end());
        script.add(MakeTask, params);
        auto rig = script.run();
        const AnimationTaskParam* p = rig->param(1);
        // Stops the test on a mismatch; a null task gets past this only in the cases that expect
        // none.
        ASSERT_EQ(p != nullptr, c.made);
        if (!p)
            continue;
        EXPECT_EQ(p->functionType, c.functionType);
        EXPECT_EQ(p->values, c.values);
        EXPECT_EQ(p->times, c.times);
        EXPECT_EQ(p->endMode, c.endMode);
        EXPECT_EQ(p->absolute, c.absolute);
        EXPECT_EQ(p->duration, c.duration);
        // Holds for the case that asks for a delay of -9 too: a negative delay becomes none.
        EXPECT_EQ(p->delay, 0);
        EXPECT_EQ(p->startFromCurrent, c.startFromCurrent);
        EXPECT_EQ(p->target, rig->layer<qor::ImageLayer>(1));
    }
}

TEST(LayerAnimationCommands, SplineKeysComeFromTheShortestListInThousandths)
{
    Script script;
    // Function 2 is the spline. Parameters 10 to 13 carry the four numbers of a key; the first
    // three are given twice and 13 once, so just one key is complete.
    script.add(MakeTask, {{0, num(1)},
                          {1, num(1)},
                          {6, num(2)},
                          {7, num(X)},
                          {3, num(300)},
                          {14, num(0)},
                          {15, num(90)},
                          {10, num(1500)},
                          {11, num(200)},
                          {12, num(-5)},
                          {13, num(1000)},
                          {10, num(100)},
                          {11, num(-300)},
                          {12, num(900)}});
    auto rig = script.run();
    const AnimationTaskParam* p = rig->param(1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->keys.size(), 1u) << "parameter 13 was given once";
    // 1500 thousandths is 1.5, above the upper limit of 1.
    EXPECT_DOUBLE_EQ(p->keys[0].k0, 1.0) << "clamped";
    EXPECT_DOUBLE_EQ(p->keys[0].k1, 0.2);
    // -5 thousandths is below the lower limit of 0.
    EXPECT_DOUBLE_EQ(p->keys[0].k2, 0.0) << "clamped";
    EXPECT_DOUBLE_EQ(p->keys[0].k3, 1.0);
}

TEST(LayerAnimationCommands, TasksRunOnTheClockAndWaitsEndWithThem)
{
    enum { A = 0, B = 1 };
    Script script;
    script.add(MakeTask,
               {{0, num(1)}, {1, num(1)}, {7, num(X)}, {3, num(500)}, {14, num(0)}, {15, num(100)}});
    // Given by alone, so it adds 20 to the layer's y, after a delay of 50 and over 100.
    script.add(MakeTask, {{0, num(2)}, {1, num(1)}, {7, num(Y)}, {2, num(50)}, {3, num(100)}, {16, num(20)}});
    // Task 2 starts when task 1 finishes, which puts its end at 500 + 50 + 100 = 650.
    script.add(ChainTask, {{0, num(1)}, {1, num(2)}});
    script.add(StartTasks, {{0, num(1)}});
    // The wait begins before task 2 has started, so a task that is not running yet must not count
    // as finished.
    script.add(WaitTask, {{0, num(2)}});
    script.add(GetAttributes, {{0, num(1)}, {2, num(X)}, {3, num(A)}, {2, num(Y)}, {3, num(B)}});
    print(script.s.code(), {var(A), var(B)});
    // Already finished once, and a task that does not exist: at once.
    script.add(WaitTask, {{0, num(1)}});
    script.add(WaitTask, {{0, num(9)}});
    // The second run of task 1 ends the wait for two finishes.
    script.add(StartTasks, {{1, num(0)}, {2, num(1)}});
    // Parameter 1 is the number of finishes to wait for, counted from the task's creation: the
    // first run already supplied one.
    script.add(WaitTask, {{0, num(1)}, {1, num(2)}});
    print(script.s.code(), {num(1)});
    std::uint32_t started = 0;
    // Taken after the rig is set up, so its construction does not count towards the elapsed time.
    auto rig = script.run([&](AnimationRig& r) { started = r.harness.clock().now(); });
    EXPECT_EQ(rig->harness.recorder().printed(), (std::vector<std::string>{"100 20", "1"}));
    const std::uint32_t elapsed = rig->harness.clock().now() - started;
    EXPECT_GE(elapsed, 650u + 500u) << "both waits lasted their tasks";
    // Waiting for task 2 once more would add 150 and break this bound, so the second wait ended
    // with task 1.
    EXPECT_LT(elapsed, 650u + 500u + 100u);
    EXPECT_EQ(rig->controller.getFinishCount(1), 2);
}

TEST(LayerAnimationCommands, StopsEndTasksWithOrWithoutTheirFinalValues)
{
    enum { A = 0, B = 1, C = 2 };
    Script script;
    // Task n runs from 10n to 100n over 60000, too long to finish by itself. Tasks 1 and 3 share
    // x, 2 moves y and 4 moves alpha.
    for (int task : {1, 2, 3, 4})
        script.add(MakeTask, {{0, num(task)},
                              {1, num(1)},
                              {7, num(task == 2   ? Y
                                      : task == 4 ? Alpha
                                                  : X)},
                              {3, num(60000)},
                              {14, num(task * 10)},
                              {15, num(task * 100)}});
    // Gives task 3 a successor, so that its stop can be seen to start task 2.
    script.add(ChainTask, {{0, num(3)}, {1, num(2)}});
    script.add(StartTasks, {{0, num(1)}, {0, num(3)}, {0, num(4)}});
    // 1 ends without its value; 3 with its value, starting its chained
    // task; 4 keeps what it had and has nothing to start.
    script.add(StopTask, {{0, num(1)}});
    script.add(StopTasksFinal, {{0, num(1)}, {1, num(3)}});
    script.add(StopTask, {{0, num(4)}, {2, num(1)}});
    script.add(
        GetAttributes,
        {{0, num(1)}, {2, num(X)}, {3, num(A)}, {2, num(Y)}, {3, num(B)}, {2, num(Alpha)}, {3, num(C)}});
    print(script.s.code(), {var(A), var(B), var(C)});
    // The clock stands still, so no tick moves anything in between.
    auto rig = script.run([](AnimationRig& r) { r.harness.clock().setAutoStep(0); });
    // x is the final value of task 3. y is still 0 because task 2 was started but has not ticked,
    // and alpha kept its 255 although task 4 would have run from 40 to 400.
    EXPECT_EQ(rig->harness.recorder().printed(), std::vector<std::string>{"300 0 255"});
    // A stopped task counts as finished, with or without its final value.
    for (int task : {1, 3, 4})
        EXPECT_EQ(rig->controller.getFinishCount(task), 1) << task;
    EXPECT_EQ(rig->controller.getAnimationManager().findTask(2)->getState(), zolib2::AnimationTask::Waiting);
}

TEST(LayerAnimationCommands, AWaitIsCutShortOnlyWhenTheScriptAllowsIt)
{
    // Printing 1 means the script went on behind the wait, 2 that it jumped to the label. The last
    // end is left to the caller, as run() adds its own.
    auto script = [](Params wait) {
        Script s;
        s.add(MakeTask, {{0, num(1)}, {1, num(1)}, {7, num(X)}, {3, num(60000)}, {14, num(0)}, {15, num(9)}});
        s.add(StartTasks, {{0, num(1)}});
        s.add(WaitTask, wait);
        print(s.s.code(), {num(1)});
        s.s.code().end();
        s.s.code().label("skipped");
        print(s.s.code(), {num(2)});
        return s;
    };
    // Parameter 2 of the wait is the label to jump to when it is cut short.
    const Params toLabel{{0, num(1)}, {2, label("skipped")}};
    {
        SCOPED_TRACE("fast-forward jumps at once");
        auto rig = script(toLabel).run([](AnimationRig& r) { r.speed.setFast(true); });
        EXPECT_EQ(rig->harness.recorder().printed(), std::vector<std::string>{"2"});
    }
    {
        SCOPED_TRACE("fast-forward does not cut a wait the script keeps");
        // Parameter 3 set to 0 forbids cutting the wait, even though a label is given.
        auto s = script({{0, num(1)}, {2, label("skipped")}, {3, num(0)}});
        s.s.code().end();
        // Built by hand because this script never gets past its wait, so it is run for a bounded
        // stretch and inspected there.
        auto rig = std::make_unique<AnimationRig>(s.s);
        rig->speed.setFast(true);
        rig->harness.run(200);
        EXPECT_FALSE(rig->harness.stopped());
        EXPECT_TRUE(rig->commands.isWaiting());
        rig->harness.decoder().skipCommand();
        rig->harness.run(200);
        EXPECT_FALSE(rig->harness.stopped()) << "nor the player's skip";
    }
    // The second wait has no label but allows the cut through parameter 3, so the script simply
    // goes on with the next command.
    for (const Params& wait : {toLabel, Params{{0, num(1)}, {3, num(1)}}}) {
        SCOPED_TRACE("the player's skip");
        auto s = script(wait);
        s.s.code().end();
        auto rig = std::make_unique<AnimationRig>(s.s);
        rig->harness.run(200);
        ASSERT_TRUE(rig->commands.isWaiting());
        rig->harness.decoder().skipCommand();
        EXPECT_TRUE(rig->harness.run(200));
        // Both lists have two entries; the id of the second tells the label case, which prints 2,
        // from the other, which prints 1.
        EXPECT_EQ(rig->harness.recorder().printed(),
                  std::vector<std::string>{wait.size() == 2 && wait[1].id == 2 ? "2" : "1"});
        // The skip ends the wait and not the animation.
        EXPECT_EQ(rig->controller.getAnimationManager().findTask(1)->getState(),
                  zolib2::AnimationTask::Running);
    }
}

TEST(LayerAnimationCommands, RemovalsTakeIdsRangesAndLayers)
{
    // Here left is the list of task ids that remain, in rising order.
    struct Case {
        const char* name;
        Params params;
        std::vector<int> left;
    };
    // Unknown id 7 is ignored. The range 2 to 5 takes 2, 3 and 5, and the second end finds no open
    // start, so 6 stays. The whole int range has to be matched against existing tasks, as counting
    // through it would overflow. A reversed range takes nothing.
    const Case cases[] = {
        {"ids", {{0, num(2)}, {0, num(7)}}, {1, 3, 5, 6}},
        {"a range, then an end without start", {{2, num(2)}, {3, num(5)}, {3, num(6)}}, {1, 6}},
        {"the whole int range", {{2, num(std::numeric_limits<int>::min())}, {3, num(0x7FFFFFFF)}}, {}},
        {"a reversed range", {{2, num(5)}, {3, num(1)}}, {1, 2, 3, 5, 6}},
        {"all", {{1, num(1)}}, {}},
        {"the tasks of a layer", {{4, num(2)}}, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        script.add(CreateImageLayer, {{0, num(2)}});
        // Id 4 is left out so the ranges have a gap to cross, and task 6 alone is on layer 2.
        for (int task : {1, 2, 3, 5, 6})
            script.add(
                MakeTask,
                {{0, num(task)}, {1, num(task == 6 ? 2 : 1)}, {7, num(X)}, {14, num(0)}, {15, num(9)}});
        script.add(RemoveTasks, c.params);
        EXPECT_EQ(script.run()->taskIds(), c.left);
    }
}

TEST(LayerAnimationCommands, ImageTasksHoldTheirPicturesWhileTheyExist)
{
    Script script;
    script.add(CreateImageLayer, {{0, num(2)}});
    // Parameter 17 asks for the pictures to be loaded ahead. Of the four values, Missing and -1
    // give no picture, so a task holds two at most.
    auto makeImageTask = [&](int task, int layer, bool preload) {
        script.add(MakeTask, {{0, num(task)},
                              {1, num(layer)},
                              {7, num(Image)},
                              {3, num(300)},
                              {8, num(Sprite)},
                              {8, num(Tile)},
                              {8, num(Missing)},
                              {8, num(-1)},
                              {17, num(preload)}});
    };
    makeImageTask(1, 1, true);
    makeImageTask(2, 1, false);
    makeImageTask(3, 2, true);
    makeImageTask(4, 2, true);
    script.add(RemoveTasks, {{0, num(4)}});
    // Replacing a task drops the pictures the old one held.
    makeImageTask(2, 1, true);
    // The reverse of the line before: task 1 held two pictures and is remade without preloading,
    // so it must end with none.
    makeImageTask(1, 1, false);
    // Takes task 3 along, which was still on this layer.
    script.add(RemoveLayers, {{0, num(2)}});
    auto rig = script.run();
    EXPECT_EQ(rig->controller.getPreloadedImageCount(1), 0);
    EXPECT_EQ(rig->controller.getPreloadedImageCount(2), 2) << "the pictures that load";
    EXPECT_EQ(rig->controller.getPreloadedImageCount(3), 0) << "its layer went";
    EXPECT_EQ(rig->taskIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(rig->param(1)->functionType, AnimationTaskParam::Discrete);
    // Discrete steps share the duration by the number of values, 300 / 4 = 75, so the last picture
    // also gets its time.
    EXPECT_EQ(rig->param(1)->times, (std::vector<int>{0, 75, 150, 225}));
}

// The record of a controller with tasks in every state, on the stage of
// image layers 1 and 2 and colour layer 3.
struct RecordRig : AnimationRig {
    RecordRig()
    {
        harness.clock().setAutoStep(0);
        for (int id : {1, 2})
            layers.createLayer("ImageLayer", id, -3, false, true);
        layers.createLayer("ColorLayer", 3, -3, false, true);
        // Fixes the start time at 5000 before any task exists, so later values can be worked out.
        passAt(5000);
        add(4, 1, X, AnimationTaskParam::Linear, 0, 1000, {0, 1000}, {0, 1000});
        // The values mix two real pictures, an index without a resource and -1, and uneven times
        // show that listed times survive the save.
        add(5, 2, Image, AnimationTaskParam::Discrete, 100, 300, {Tile, Sprite, 99, -1}, {0, 10, 20, 30});
        // This task is never started. It covers the spline keys, the return to the base value,
        // relative values and starting from the current value.
        auto spline = description(3, Red, AnimationTaskParam::Spline, 0, 300, {0, 90}, {0, 300});
        spline.param.keys = {{0.5, 0, 0.5, 1}, {0.25, 0.125, 0.75, 0.875}};
        spline.param.endMode = AnimationTaskParam::EndReturnsToBase;
        spline.param.absolute = 0;
        spline.param.startFromCurrent = 1;
        // The negative id sorts in front of the others, so this task comes first in the record,
        // which the broken-record test relies on.
        controller.addTask(-7, spline);
        add(9, 1, Y, AnimationTaskParam::Linear, 0, 50, {0, 5}, {0, 50});
        // Task 4 leads to 9 and 5, and idle -7 leads to 4, so the record holds a task with two
        // successors as well as links from an idle one.
        controller.chainTask(4, 9);
        controller.chainTask(4, 5);
        controller.chainTask(-7, 4);
        controller.startTask(4);
        controller.startTask(5);
        // The first pass arms the animation's timer: it ticks from 5016 on.
        passAt(5000);
        // 19 steps of 16 bring the clock to 5304: task 4 is about a third through, and task 5 is
        // past its delay of 100 but not at its end at 5400.
        passAt(5000 + 16 * 19);
        // Set by hand, so task 9 has a finish count to save without having run.
        controller.getAnimationManager().setFinishCount(9, 3);
    }
    static qor::DynamicLayerController::TaskDescription description(int layer, int attribute, int type,
                                                                    int delay, int duration,
                                                                    std::vector<int> values,
                                                                    std::vector<int> times)
    {
        qor::DynamicLayerController::TaskDescription d;
        d.layerId = layer;
        // The target stays null because the layer is named by its id, which the controller
        // resolves when the task is added.
        d.param = AnimationTaskParam(nullptr, attribute, delay, duration);
        d.param.functionType = type;
        d.param.values = std::move(values);
        d.param.times = std::move(times);
        return d;
    }
    // A function of its own because ASSERT_TRUE returns from the enclosing function and so cannot
    // be used in a constructor.
    void add(int task, int layer, int attribute, int type, int delay, int duration, std::vector<int> values,
             std::vector<int> times)
    {
        ASSERT_TRUE(
            controller.addTask(task, description(layer, attribute, type, delay, duration, values, times)));
    }
};

TEST(LayerAnimationRecord, RoundTripsEveryStateAndChain)
{
    RecordRig rig;
    const Bytes first = saved(rig.controller);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{'D', 'L', 'C', '2'}));
    rig.controller.reset();
    EXPECT_TRUE(rig.taskIds().empty());
    ASSERT_TRUE(loaded(rig.controller, first));
    // Only the save time may differ: the scheduler's plan moved when the
    // loaded tasks scheduled the animation again.
    Bytes second = saved(rig.controller);
    // Guards the copy below, which writes bytes 4 to 7 of the second record.
    ASSERT_GE(second.size(), 8u);
    // Bytes 4 to 7, right after the tag, are the save time. They are made equal so the comparison
    // covers everything else.
    std::copy(first.begin() + 4, first.begin() + 8, second.begin() + 4);
    EXPECT_EQ(second, first);
    EXPECT_EQ(rig.taskIds(), (std::vector<int>{-7, 4, 5, 9}));
    // The pictures are not in the record, so loading has to fetch Tile and Sprite again.
    EXPECT_EQ(rig.controller.getPreloadedImageCount(5), 2);
    EXPECT_EQ(rig.controller.getFinishCount(9), 3);
}

TEST(LayerAnimationRecord, ARunningTaskResumesWhereItWasWhateverTheClockReads)
{
    RecordRig rig;
    // Task 4 moves x by 1 per ms from its start at 5000.
    auto& scheduler = zolib2::TimerTaskScheduler::getInstance();
    const std::uint32_t saveTime = scheduler.nextDue();
    const int before = rig.value(1, X);
    // The last tick was one step of 16 before the next planned one: with the next at 5320, x
    // stands at 304.
    EXPECT_EQ(before, int(saveTime - 5000 - 16)) << "pushed by the last tick";
    const Bytes layersRecord = saved(rig.layers), record = saved(rig.controller);

    // Much later, in a pass planned to the millisecond, the game loads.
    rig.passAt(900000);
    // The extra 7 keeps the load off the steps of 16 that the saved ticks followed.
    rig.passAt(900000 + 7);
    const std::uint32_t loadTime = scheduler.nextDue();
    rig.layers.reset();
    rig.controller.reset();
    // Layers are loaded first, because the tasks are bound to their layers by id while the
    // controller loads.
    ASSERT_TRUE(loaded(rig.layers, layersRecord));
    ASSERT_TRUE(loaded(rig.controller, record));
    // The value comes from the layer's record; no tick has run since the load.
    EXPECT_EQ(rig.value(1, X), before);
    zolib2::AnimationTaskState state;
    const auto& tasks = rig.controller.getAnimationManager().getTasks();
    rig.controller.getAnimationManager().describeTask(tasks.find(4), &state);
    // The start time is moved by the difference of the two clocks: a task 320 into its run when
    // saved starts 320 before the load time.
    EXPECT_EQ(loadTime - state.startTime, saveTime - 5000) << "as far into it as when saved";
    EXPECT_TRUE(state.running);

    rig.passAt(900000 + 7);
    const std::uint32_t tick = rig.controller.getAnimationManager().getDue();
    rig.passAt(tick);
    EXPECT_EQ(rig.value(1, X), int(tick - state.startTime));
    // Past the end of both task 4 and the 50 of task 9 behind it, so x and y must rest on their
    // final values.
    rig.passAt(tick + 1000);
    EXPECT_EQ(rig.value(1, X), 1000);
    EXPECT_EQ(rig.value(1, Y), 5) << "the chain was restored";
}

TEST(LayerAnimationRecord, NamesStandForPicturesAndLayersThatWentDropTheirTasks)
{
    RecordRig rig;
    const Bytes record = saved(rig.controller);

    // A rebuilt scenario: the pictures at other indices, the sprite gone.
    ScenarioBuilder rebuilt;
    // The new resource in front moves the tile to index 1, and no sprite is registered.
    rebuilt.archiveResource("other", "image", "file-iar", "layers.iar", 0);
    rebuilt.archiveResource("tile", "image", "file-iar", "layers.iar", 2);
    rebuilt.code().end();
    TempDir folder;
    folder.write("layers.iar", archive());
    velto::tools::LoadedScenario scenario(rebuilt, folder.path());
    qor::LayerManager layers;
    // Layer 2 is the one layer given here, so of the four saved tasks just task 5 has somewhere to
    // go.
    layers.addScriptLayer(2, std::make_shared<qor::ImageLayer>(&scenario.reader()));
    qor::DynamicLayerController controller(&layers, &scenario.reader());
    ASSERT_TRUE(loaded(controller, record));
    const zolib2::AnimationTask* task = controller.getAnimationManager().findTask(5);
    ASSERT_NE(task, nullptr);
    // The tile is found by name under its new index. The lost sprite and the 99 that never had a
    // resource both become -1, and the list keeps its length so that the times still fit.
    EXPECT_EQ(task->getParam().values, (std::vector<int>{1, -1, -1, -1}));
    EXPECT_EQ(controller.taskIdsIn(-100, 100), std::vector<int>{5}) << "layers 1 and 3 are gone";
    EXPECT_TRUE(task->getChained().empty());
    // The controller is destroyed before the layers at the end of the scope, so the layers are
    // emptied while it can still hear of it.
    layers.reset();
}

TEST(LayerAnimationRecord, BrokenRecordsAreRefusedAndChangeNothing)
{
    RecordRig rig;
    const Bytes good = saved(rig.controller);
    // The first task, -7: its id at 12, eight words of its description from
    // 16, the value count at 48, two values, the time count at 60.
    auto with = [&](std::size_t offset, std::uint32_t value) {
        Bytes b = good;
        stagetest::put32(b, offset, value);
        return b;
    };
    Bytes nanKey = good;
    // Adds up to 76: the two times after the count at 60 end at 72, and the key count takes four
    // bytes more.
    const std::size_t firstKey = 12 + 4 + 9 * 4 + 2 * 4 + 4 + 2 * 4 + 4;
    // All exponent bits set and a mantissa that is not zero make a NaN, which compares false with
    // any limit and so needs a check of its own.
    stagetest::put32(nanKey, firstKey + 4, 0x7FF80000);
    // The huge counts have to be refused against the bytes that remain. Multiplied by four in 32
    // bits they would wrap: 0x40000000 gives 0.
    const std::pair<const char*, Bytes> cases[] = {
        {"wrong tag", with(0, zolib2::fourcc("DLC1"))},
        {"more tasks than bytes", with(8, 0x40000000)},
        {"a value count past the end", with(48, 0xFFFFFFFF)},
        {"a time count past the end", with(60, 0xFFFFFFF0)},
        {"a key that is no number", nanKey},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
        {"empty", Bytes{}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        zolib2::MemoryInputStream in(bytes.data(), bytes.size());
        EXPECT_FALSE(rig.controller.load(in));
        // Saving again gives the same bytes, save time included because the clock stands still, so
        // a failed load must not touch tasks before the whole record has been accepted.
        EXPECT_EQ(saved(rig.controller), good);
    }
}

} // namespace
} // namespace layertest
