/*
 * Drives AnimationManager through whole main-loop passes on a fake clock and checks what reaches
 * the target and the listener. A test adds and starts tasks, then calls passAt with rising times;
 * the first pass only arms the manager's 16 ms timer, and later passes tick it. Values travel from
 * the task through setValue into the target's pending map and become visible with commitValues.
 * The scheduler and the message queue are process-wide, so the fixture first brings the scheduler
 * to the fake time.
 */
#include "baselib/anim/AnimationManager.h"
#include "baselib/anim/AnimationTargetElement.h"
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/TimerTaskScheduler.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace {

using namespace zolib2;

// Keeps deferred values apart from committed ones, so a missing commit shows.
class RecordingTarget : public AnimationTargetElement {
public:
    // Reads only committed values, and an attribute that was not set before reads as 0.
    int getValue(int attribute) override { return committed[attribute]; }
    void setValue(int attribute, int value) override
    {
        pending[attribute] = value;
        ++sets;
    }
    void commitValues() override
    {
        for (auto [attribute, value] : pending)
            committed[attribute] = value;
        pending.clear();
        ++commits;
    }

    std::map<int, int> committed;
    std::map<int, int> pending;
    int sets = 0;
    int commits = 0;
};

class RecordingListener : public AnimationListener {
public:
    // Events are copied, so they can be examined after the dispatch that delivered them.
    void taskFinished(const AnimationEvent& event) override { events.push_back(event); }
    std::vector<AnimationEvent> events;
};

class AnimationManagerTest : public ::testing::Test {
protected:
    AnimationManagerTest()
    {
        // The process-wide scheduler takes the fake clock's time at its next pass.
        scheduler.runDueTasks();
    }

    // One main-loop pass at t: the due timer tasks, then the posted messages.
    void passAt(std::uint32_t t)
    {
        clock.set(t);
        scheduler.runDueTasks();
        // Finish events arrive as posted messages, so without this step the listener would stay
        // empty even after a task has ended.
        MessageQueue::getInstance()->dispatchAll();
    }

    // Builds a task whose value at a given moment is from + (to - from) * elapsed / duration,
    // which is the formula behind the expected numbers in the tests.
    AnimationTaskParam linear(int attribute, int delay, int duration, int from, int to)
    {
        AnimationTaskParam p(&target, attribute, delay, duration);
        p.values = {from, to};
        p.times = {0, duration};
        return p;
    }

    velto::test::FakeClock clock{1000};
    TimerTaskScheduler& scheduler = TimerTaskScheduler::getInstance();
    RecordingTarget target;
    RecordingListener listener;
};

TEST_F(AnimationManagerTest, TicksEverySixteenMillisecondsOnTheSchedulersTimeBase)
{
    AnimationManager manager;
    manager.addListener(&listener);
    manager.addTask(1, linear(0, 0, 1000, 0, 100));
    EXPECT_TRUE(manager.isRegistered());
    manager.startTask(1); // at the scheduler's next due time: 1000

    passAt(1000); // arms the 16 ms timer
    EXPECT_EQ(target.sets, 0);
    for (std::uint32_t t = 1016; t < 2000; t += 16) {
        passAt(t);
        // Time counts from 1000, the start given to the task, not from the first tick: at 1016 the
        // value is 16 / 10, cut to 1.
        ASSERT_EQ(target.committed[0], int(t - 1000) / 10) << "at " << t;
    }
    EXPECT_TRUE(listener.events.empty());
    // The task ends at 2000, between the ticks at 1992 and 2008, so the later one must deliver
    // exactly 100 and not run past it.
    passAt(2008);
    EXPECT_EQ(target.committed[0], 100);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].source, &manager);
    EXPECT_EQ(listener.events[0].taskId, 1);
    EXPECT_EQ(listener.events[0].finishCount, 1);
    EXPECT_EQ(manager.getFinishCount(1), 1);

    // A finished task stays, idle, and can run again.
    EXPECT_TRUE(manager.hasTask(1));
    const int sets = target.sets;
    passAt(2024);
    EXPECT_EQ(target.sets, sets);
}

TEST_F(AnimationManagerTest, EndModeAndRelativeValues)
{
    struct Case {
        const char* name;
        int endMode;
        int absolute;
        int from, to;
        int base;
        int atHalf, atEnd;
    };
    // The base is the target's value before the start. Relative values are added to it, so 0 to 30
    // on a base of 100 gives 115 halfway. In the last case half of IntMax is 1073741823, plus 10
    // gives 1073741833, while the end would exceed the int range and stays at its limit.
    const Case cases[] = {
        {"absolute, kept", 0, 1, 0, 100, 40, 50, 100},
        {"absolute, back to base", 1, 1, 0, 100, 40, 50, 40},
        {"relative, kept", 0, 0, 0, 30, 100, 115, 130},
        {"relative, back to base", 1, 0, 0, 30, 40, 55, 40},
        {"relative, clamped to int", 0, 0, 0, std::numeric_limits<int>::max(), 10, 1073741833,
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        // Declared before the manager so that it outlives the task that points at it.
        RecordingTarget t;
        t.committed[5] = c.base;
        AnimationManager manager;
        AnimationTaskParam p(&t, 5, 0, 320);
        p.endMode = c.endMode;
        p.absolute = c.absolute;
        p.values = {c.from, c.to};
        p.times = {0, 320};
        manager.addTask(7, p);
        const std::uint32_t start = clock.now();
        manager.startTask(7);
        passAt(start); // arms the timer at start + 16
        passAt(start + 160);
        EXPECT_EQ(t.committed[5], c.atHalf) << c.name;
        // 336 is the first multiple of 16 past the duration of 320, so this pass finishes the
        // task.
        passAt(start + 336);
        EXPECT_EQ(t.committed[5], c.atEnd) << c.name;
    }
}

TEST_F(AnimationManagerTest, TaskWhoseDelayAndDurationAreOverBeginsAndFinishesInOneTick)
{
    AnimationManager manager;
    manager.addListener(&listener);
    manager.addListener(&listener);
    manager.addListener(nullptr);
    target.committed[0] = 3;
    // Delay and duration end at 1015, before the first tick at 1016. The single commit shows that
    // the start value 20 is never committed on its own.
    manager.addTask(1, linear(0, 5, 10, 20, 80));
    manager.startTask(1);
    passAt(1000);
    passAt(1016);
    EXPECT_EQ(target.committed[0], 80);
    EXPECT_EQ(target.commits, 1);
    ASSERT_EQ(listener.events.size(), 1u) << "one event per listener, however often it was added";
    EXPECT_EQ(listener.events[0].finishCount, 1);
}

TEST_F(AnimationManagerTest, ChainedTasksStartAtTheExactEndTime)
{
    AnimationManager manager;
    manager.addTask(1, linear(0, 0, 20, 0, 10));
    manager.addTask(2, linear(1, 0, 100, 0, 100));
    manager.chainTask(1, 2);
    manager.chainTask(1, 99); // absent: ignored
    manager.startTask(1);
    passAt(1000);
    passAt(1016);
    passAt(1032); // task 1 ends at 1020; task 2, later in the walk, begins in this tick
    EXPECT_EQ(target.committed[0], 10);
    // The follower starts from the calculated end, 1020, and not from the tick at 1032 that
    // noticed it. Otherwise each link of a chain would add up to one tick of drift.
    EXPECT_EQ(manager.findTask(2)->getStartTime(), 1020u);
    EXPECT_EQ(target.committed[1], 12) << "12 ms after the end of task 1";

    AnimationTaskState state;
    manager.describeTask(manager.getTasks().find(1), &state);
    EXPECT_EQ(state.chainedIds, (std::vector<int>{2}));
    manager.removeTask(2);
    // The same state object is filled a second time, so describeTask has to replace the old list
    // of ids rather than add to it.
    manager.describeTask(manager.getTasks().find(1), &state);
    EXPECT_TRUE(state.chainedIds.empty()) << "a removed task is no longer reported";
}

TEST_F(AnimationManagerTest, StopOnAWaitingTaskAppliesTheFinalValueAndCommitsAtOnce)
{
    AnimationManager manager;
    manager.addListener(&listener);
    manager.addTask(1, linear(0, 500, 100, 0, 60));
    manager.addTask(2, linear(1, 0, 100, 0, 100));
    manager.chainTask(1, 2);
    passAt(1000);
    manager.startTask(1);
    passAt(1016);
    manager.stopTask(1, true, true);
    // No pass lies between the stop and this check: the value is committed within stopTask itself,
    // although the task was still in its delay.
    EXPECT_EQ(target.committed[0], 60);
    EXPECT_EQ(target.commits, 1);
    EXPECT_EQ(manager.findTask(1)->getState(), AnimationTask::Idle);
    EXPECT_EQ(manager.findTask(2)->getState(), AnimationTask::Waiting);
    // A stopped task has no end time of its own to pass on, so the follower takes the scheduler's
    // next due time.
    EXPECT_EQ(manager.findTask(2)->getStartTime(), scheduler.nextDue());
    // This pass would dispatch a posted event, which is what gives the check for an empty list its
    // meaning.
    passAt(1032);
    EXPECT_TRUE(listener.events.empty()) << "a stop posts no event";

    // Without applyFinal the value stays where it was.
    manager.addTask(3, linear(2, 0, 1000, 0, 1000));
    manager.startTask(3);
    passAt(1048);
    passAt(1064);
    const int before = target.committed[2];
    manager.stopTask(3, false, false);
    EXPECT_EQ(target.committed[2], before);
}

TEST_F(AnimationManagerTest, TargetIsCommittedOncePerPassForAllItsTasks)
{
    AnimationManager manager;
    manager.addTask(1, linear(0, 0, 1000, 0, 1000));
    manager.addTask(2, linear(1, 0, 1000, 0, -1000));
    manager.startTask(1);
    manager.startTask(2);
    passAt(1000);
    passAt(1016);
    passAt(1032);
    // Two ticks, 1016 and 1032, with two tasks on one target: a commit for each task would make
    // this 4.
    EXPECT_EQ(target.commits, 2);
    EXPECT_EQ(target.committed[0], 32);
    EXPECT_EQ(target.committed[1], -32);
}

TEST_F(AnimationManagerTest, CatchUpRunsTickWithoutPushing)
{
    AnimationManager manager;
    manager.addTask(1, linear(0, 0, 1000, 0, 1000));
    manager.startTask(1);
    passAt(1000);
    passAt(1016);
    EXPECT_EQ(target.sets, 1);
    // 40 ms late: runs for 1032, 1048 and 1064; only the last is within 16 ms.
    passAt(1072);
    // The runs for 1032 and 1048 come 40 and 24 ms late and do not even call setValue; the run for
    // 1064 is 8 ms late and does.
    EXPECT_EQ(target.sets, 2);
    EXPECT_EQ(target.commits, 2);
    // The value belongs to the run's due time, 1064, and not to the clock, which would give 72.
    EXPECT_EQ(target.committed[0], 64);
}

TEST_F(AnimationManagerTest, TimerRunsOnlyWhileTasksAreHeld)
{
    AnimationManager manager;
    EXPECT_FALSE(manager.isScheduled());
    manager.addTask(1, linear(0, 0, 100, 0, 1));
    EXPECT_TRUE(manager.isScheduled());
    passAt(1000);
    EXPECT_EQ(manager.getDue(), 1016u);

    // Replacing the only task restarts the timer from the next pass.
    clock.set(1010);
    // Adding under an id already in use replaces that task. The due time of 1016 is dropped with
    // it, and the next pass at 1010 arms the timer for 1026.
    manager.addTask(1, linear(0, 0, 100, 0, 1));
    EXPECT_TRUE(manager.isScheduled());
    EXPECT_FALSE(manager.isArmed());
    passAt(1010);
    EXPECT_EQ(manager.getDue(), 1026u);

    EXPECT_EQ(manager.removeTask(2), 0);
    EXPECT_EQ(manager.removeTask(1), 1);
    EXPECT_FALSE(manager.isScheduled());
    EXPECT_FALSE(manager.isRegistered());
    manager.addTask(4, linear(0, 0, 100, 0, 1));
    manager.clear();
    EXPECT_FALSE(manager.isScheduled());
}

TEST_F(AnimationManagerTest, RestoredTaskContinuesWhereTheSavedOneWas)
{
    AnimationTaskParam p = linear(0, 100, 1000, 0, 500);
    // The start value 0 gives way to the target's 200, so the task runs from 200 to 500 once its
    // delay ends at 1100.
    p.startFromCurrent = 1;
    target.committed[0] = 200;

    AnimationManager saved;
    saved.addTask(3, p);
    saved.startTask(3);
    passAt(1000);
    for (std::uint32_t t = 1016; t <= 1400; t += 16)
        passAt(t);
    AnimationTaskState state;
    saved.describeTask(saved.getTasks().begin(), &state);
    EXPECT_EQ(state.id, 3);
    EXPECT_TRUE(state.running);
    EXPECT_FALSE(state.waiting);
    EXPECT_EQ(state.baseValue, 200);
    // Takes the task out of the first manager so that only the restored one goes on during the
    // passes below.
    saved.removeTask(3);

    // A new target that has not seen the animation: the first pass pushes.
    RecordingTarget loaded;
    loaded.committed[0] = 999;
    AnimationManager restored;
    p.target = &loaded;
    restored.addTask(3, p);
    restored.restoreTask(3, state.waiting, state.running, state.startTime, state.baseValue);
    restored.setFinishCount(3, state.finishCount);
    passAt(1416);
    passAt(1432);
    // 332 ms of the way from 200 to 500 is 99.6, cut to 99, which gives 299. Starting from the new
    // target's 999 would give about 833.
    EXPECT_EQ(loaded.committed[0], 200 + (1432 - 1100) * 300 / 1000)
        << "from the saved base value, not the new target's";

    restored.restoreTask(3, false, false, 0, 0);
    EXPECT_EQ(restored.findTask(3)->getState(), AnimationTask::Running) << "neither flag: nothing happens";
}

TEST_F(AnimationManagerTest, TimesSurviveTheClockWrap)
{
    // The scheduler must see the new time before startTask, which takes the start from its next
    // due time.
    clock.set(0xFFFFFF00u);
    scheduler.runDueTasks();
    AnimationManager manager;
    manager.addTask(1, linear(0, 0, 1000, 0, 1000));
    manager.startTask(1);
    passAt(0xFFFFFF00u);
    // The start lies 0x100 ms before the 32-bit clock wraps to 0. The loop compares with !=
    // because t wraps as well and < would end it at once. Its last pass is at 0x100, so 0x200 ms
    // have gone by at one unit per millisecond.
    for (std::uint32_t t = 0xFFFFFF10u; t != 0x110u; t += 16)
        passAt(t);
    EXPECT_EQ(target.committed[0], 0x200);
}

} // namespace
