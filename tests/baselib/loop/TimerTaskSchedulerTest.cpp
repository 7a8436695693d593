/*
 * Moves a fake clock by hand, runs scheduler passes and checks which tasks ran and when the next
 * pass is due. Scheduling outside a pass puts a task in the list without a due time; the first
 * pass to reach it arms it at pass time plus delay, and it runs once a pass reaches that time.
 * After a run, the mode decides whether the task goes idle or gets a new due time. nextDue() tells
 * the main loop when to pass again, at most 500 ms ahead. Tasks and scheduler are linked to each
 * other, so either must be able to go first.
 */
#include "baselib/loop/TimerTaskScheduler.h"

#include "baselib/loop/TimerResolution.h"

#include "baselib/platform/Clock.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using zolib2::TimerTask;
using zolib2::TimerTaskScheduler;

// Records the pass times of its runs and does whatever the test asks.
class RecordingTask : public TimerTask {
public:
    // The time is stored before the hook runs, so the hook finds the current run already counted
    // in runs. Nothing may follow the hook, as a test can destroy the task in it.
    void run(std::uint32_t now) override
    {
        runs.push_back(now);
        if (onRun)
            onRun(now);
    }

    std::vector<std::uint32_t> runs;
    std::function<void(std::uint32_t)> onRun;
};

class TimerTaskSchedulerTest : public ::testing::Test {
protected:
    // Declared before the scheduler, so it is built earlier and destroyed later.
    velto::test::FakeClock clock{1000};
    TimerTaskScheduler scheduler;
};

// The delay counts from the first pass and not from the scheduling call: scheduled at 1000 and
// first passed at 1010, the task is due at 1040 and not at 1030.
TEST_F(TimerTaskSchedulerTest, OnceTaskArmsOnTheFirstPassAndRunsOnce)
{
    RecordingTask task;
    clock.set(1000);
    scheduler.scheduleOnce(&task, 30);
    EXPECT_EQ(scheduler.nextDue(), 1000u) << "the main loop must pass again at once";
    EXPECT_FALSE(task.isArmed());

    clock.set(1010);
    scheduler.runDueTasks();
    EXPECT_TRUE(task.isArmed());
    EXPECT_EQ(task.getDue(), 1040u) << "pass time + delay";
    EXPECT_EQ(scheduler.nextDue(), 1040u);

    clock.set(1039);
    scheduler.runDueTasks();
    EXPECT_TRUE(task.runs.empty());

    clock.set(1040);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs, (std::vector<std::uint32_t>{1040}));
    EXPECT_FALSE(task.isScheduled());
    // With no task left, the wait is the cap: 1040 + 500.
    EXPECT_EQ(scheduler.nextDue(), 1540u);

    clock.set(2000);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs.size(), 1u);
}

TEST_F(TimerTaskSchedulerTest, NextDueIsCappedAtHalfASecond)
{
    struct Case {
        const char* name;
        bool scheduled;
        std::uint32_t delay;
        std::uint32_t expectedWait;
    };
    const Case cases[] = {
        {"no task", false, 0, 500},
        {"task due later than the cap", true, 800, 500},
        {"task due exactly at the cap", true, 500, 500},
        {"task due before the cap", true, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroyed at the end of each round, which takes it off the list, so the next row starts
        // with an empty scheduler.
        RecordingTask task;
        if (c.scheduled)
            scheduler.scheduleRepeat(&task, c.delay, 1000);
        clock.advance(1234);
        scheduler.runDueTasks();
        EXPECT_EQ(scheduler.nextDue(), clock.now() + c.expectedWait);
    }
}

// The due times 1010, 1026 and 1042 have all been reached at 1050, so one pass makes three runs,
// each given the pass time and not its own due time. The next one, 1058, is still ahead.
TEST_F(TimerTaskSchedulerTest, FixedRateCatchesUpWithinOnePass)
{
    RecordingTask task;
    scheduler.scheduleFixedRate(&task, 10, 16);
    scheduler.runDueTasks();
    const std::uint32_t d = task.getDue();
    ASSERT_EQ(d, 1010u);

    clock.set(d + 40);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs, (std::vector<std::uint32_t>{d + 40, d + 40, d + 40})) << "for d, d + 16 and d + 32";
    EXPECT_EQ(task.getDue(), d + 48);
    EXPECT_EQ(scheduler.nextDue(), d + 48);
}

// The interval starts when the run returns: the run begun at 1000 ends at 1007 and the next is due
// at 1107. The late run ends at 1407, which gives 1507, and the intervals missed in between are
// not made up.
TEST_F(TimerTaskSchedulerTest, RepeatRunsAnIntervalAfterTheRunEnds)
{
    RecordingTask task;
    // Each run takes 7 ms of clock time.
    task.onRun = [&](std::uint32_t) { clock.advance(7); };
    scheduler.scheduleRepeat(&task, 0, 100);

    scheduler.runDueTasks();
    EXPECT_EQ(task.getDue(), 1107u);

    clock.set(1400); // late
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs, (std::vector<std::uint32_t>{1000, 1400}));
    EXPECT_EQ(task.getDue(), 1507u) << "no catching up for repeat tasks";
}

// With an interval of 0 the due time would stand still and catching up could not come to an end.
TEST_F(TimerTaskSchedulerTest, FixedRateIntervalZeroBecomesOne)
{
    RecordingTask task;
    scheduler.scheduleFixedRate(&task, 0, 0);
    EXPECT_EQ(task.getInterval(), 1u);
    scheduler.runDueTasks();
    clock.advance(3);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs.size(), 4u) << "one run per millisecond: 1000, then 1001..1003 caught up";
}

// Times are 32-bit and wrap to 0, so they have to be compared by their wrapped difference.
// 0xFFFFFFF0 + 0x20 gives 0x10; at 0xFFFFFFFF a plain comparison would already call that task
// overdue, although 17 ms remain.
TEST_F(TimerTaskSchedulerTest, TimesSurviveTheClockWrap)
{
    struct Case {
        std::uint32_t scheduledAt;
        std::uint32_t delay;
        std::uint32_t passAt;
        bool runs;
    };
    const Case cases[] = {
        {0xFFFFFFF0u, 0x20, 0xFFFFFFFFu, false}, // due 0x10 after the wrap
        {0xFFFFFFF0u, 0x20, 0x0000000Fu, false}, {0xFFFFFFF0u, 0x20, 0x00000010u, true},
        {0xFFFFFFF0u, 0x08, 0x00000005u, true}, // due 0xFFFFFFF8, pass after the wrap
        {0xFFFFFFFFu, 0x01, 0x00000000u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.scheduledAt << "+" << c.delay << " at " << c.passAt);
        RecordingTask task;
        clock.set(c.scheduledAt);
        scheduler.scheduleOnce(&task, c.delay);
        scheduler.runDueTasks(); // arms it
        ASSERT_TRUE(task.runs.empty());
        clock.set(c.passAt);
        scheduler.runDueTasks();
        EXPECT_EQ(!task.runs.empty(), c.runs);
        // The sum wraps in the same way as the due time, and the remaining wait is far below the
        // cap.
        if (!c.runs) {
            EXPECT_EQ(scheduler.nextDue(), c.scheduledAt + c.delay);
        }
    }
}

// The clock stands still, so a delay of 0 is due again within the same pass. The size check ends
// this: the runs that bring the count to 1, 2 and 3 reschedule, the fourth does not.
TEST_F(TimerTaskSchedulerTest, OnceTaskReschedulingItselfRunsAgainWhileTheClockStands)
{
    RecordingTask task;
    task.onRun = [&](std::uint32_t) {
        if (task.runs.size() < 4)
            scheduler.scheduleOnce(&task, 0);
    };
    scheduler.scheduleOnce(&task, 0);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs, (std::vector<std::uint32_t>(4, 1000)));
    EXPECT_FALSE(task.isScheduled());
}

// The clock moves during the pass, and the new due time is taken from the later reading. It lies
// one past the pass time, so the running pass does not see it as due.
TEST_F(TimerTaskSchedulerTest, OnceTaskReschedulingItselfWaitsForTheNextPassOnceTimeMoved)
{
    RecordingTask task;
    task.onRun = [&](std::uint32_t) { scheduler.scheduleOnce(&task, 0); };
    scheduler.scheduleOnce(&task, 0);
    clock.setAutoStep(1);
    scheduler.runDueTasks();
    ASSERT_EQ(task.runs.size(), 1u);
    EXPECT_TRUE(task.isArmed()) << "scheduled inside a pass";
    EXPECT_EQ(scheduler.nextDue(), task.runs[0] + 1);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs.size(), 2u);
    task.cancel();
}

TEST_F(TimerTaskSchedulerTest, TasksRunInTheOrderTheyWereLastScheduled)
{
    std::vector<int> order;
    RecordingTask tasks[3];
    for (int i = 0; i < 3; ++i) {
        tasks[i].onRun = [&order, i](std::uint32_t) { order.push_back(i); };
        scheduler.scheduleOnce(&tasks[i], 5);
    }
    // The list was 0, 1, 2; scheduling task 0 again unlinks it and appends it, which gives 1, 2,
    // 0.
    scheduler.scheduleOnce(&tasks[0], 5); // moves to the tail
    scheduler.runDueTasks();
    clock.advance(5);
    scheduler.runDueTasks();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
}

// A second call replaces the first and adds no second entry. The task runs 3 ms after it is armed
// and then goes idle, with nothing left of the fixed rate.
TEST_F(TimerTaskSchedulerTest, ReschedulingReplacesModeAndTimes)
{
    RecordingTask task;
    scheduler.scheduleFixedRate(&task, 50, 16);
    scheduler.scheduleOnce(&task, 3);
    EXPECT_EQ(task.getMode(), TimerTask::Once);
    EXPECT_EQ(task.getDelay(), 3u);
    scheduler.runDueTasks();
    clock.advance(3);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs.size(), 1u);
    EXPECT_FALSE(task.isScheduled());
}

// The mode is read after the run, so a change made inside it counts. The new scheduling is armed
// at 1000 + 50 = 1050 and the run ends at 1005. Once keeps 1050, repeat takes 1005 + 20 = 1025 and
// fixed rate takes 1050 + 20 = 1070.
TEST_F(TimerTaskSchedulerTest, ModeAfterTheRunDecidesTheNextDueTime)
{
    // Each run re-schedules the task at 1000 (delay 50) and then takes 5 ms.
    struct Case {
        const char* name;
        int firstMode;
        int newMode;
        std::uint32_t expectedDue;
    };
    const Case cases[] = {
        {"repeat becoming once keeps the due time of its scheduling", TimerTask::Repeat, TimerTask::Once,
         1050},
        {"once becoming repeat: an interval after the run ends", TimerTask::Once, TimerTask::Repeat,
         1005 + 20},
        {"once becoming fixed rate: an interval after the scheduled due time", TimerTask::Once,
         TimerTask::FixedRate, 1050 + 20},
        {"fixed rate becoming repeat", TimerTask::FixedRate, TimerTask::Repeat, 1005 + 20},
    };
    auto scheduleAs = [&](TimerTask* task, int mode, std::uint32_t delay, std::uint32_t interval) {
        if (mode == TimerTask::Once)
            scheduler.scheduleOnce(task, delay);
        else if (mode == TimerTask::Repeat)
            scheduler.scheduleRepeat(task, delay, interval);
        else
            scheduler.scheduleFixedRate(task, delay, interval);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected due times in the table are absolute, so every row has to start at 1000.
        clock.set(1000);
        RecordingTask task;
        task.onRun = [&](std::uint32_t) {
            scheduleAs(&task, c.newMode, 50, 20);
            clock.advance(5);
        };
        scheduleAs(&task, c.firstMode, 0, 20);
        scheduler.runDueTasks();
        EXPECT_EQ(task.runs, (std::vector<std::uint32_t>{1000}));
        EXPECT_EQ(task.getMode(), c.newMode);
        EXPECT_TRUE(task.isArmed());
        EXPECT_EQ(task.getDue(), c.expectedDue);
        EXPECT_EQ(scheduler.nextDue(), c.expectedDue);
    }
}

TEST_F(TimerTaskSchedulerTest, TaskReschedulingItselfLeavesThoseItPassedToTheNextPass)
{
    RecordingTask mover, passed;
    mover.onRun = [&](std::uint32_t) {
        if (mover.runs.size() == 1)
            scheduler.scheduleRepeat(&mover, 0, 100);
    };
    scheduler.scheduleOnce(&mover, 0);
    scheduler.scheduleOnce(&passed, 0);
    scheduler.runDueTasks();
    EXPECT_EQ(mover.runs.size(), 1u);
    EXPECT_TRUE(passed.runs.empty()) << "the walk goes on from the mover's new place at the tail";
    // The mover's run ended at 1000 and its interval is 100. The passed task was not reached, so
    // it does not pull this time forward.
    EXPECT_EQ(scheduler.nextDue(), 1100u) << "only the tasks walked count";

    clock.advance(1);
    scheduler.runDueTasks();
    EXPECT_EQ(passed.runs, (std::vector<std::uint32_t>{1001}));
    EXPECT_EQ(mover.runs.size(), 1u);
}

// The new task is appended behind the running one, where the walk still has to come by, and a
// delay of 0 makes it due at the pass time.
TEST_F(TimerTaskSchedulerTest, TaskScheduledDuringAPassRunsInThatPassWhenDue)
{
    RecordingTask late, first;
    first.onRun = [&](std::uint32_t) { scheduler.scheduleOnce(&late, 0); };
    scheduler.scheduleOnce(&first, 0);
    scheduler.runDueTasks();
    EXPECT_EQ(late.runs, (std::vector<std::uint32_t>{1000}));
}

// The victim stands directly behind the task that removes it. A successor remembered before the
// run would be stale, so the walk must look it up afterwards; the third task shows that it still
// gets past the gap.
TEST_F(TimerTaskSchedulerTest, TaskCancelledOrDestroyedByAnotherIsNotRun)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        RecordingTask killer, after;
        auto victim = std::make_unique<RecordingTask>();
        killer.onRun = [&](std::uint32_t) {
            if (destroy)
                victim.reset();
            else
                victim->cancel();
        };
        scheduler.scheduleOnce(&killer, 0);
        scheduler.scheduleOnce(victim.get(), 0);
        scheduler.scheduleOnce(&after, 0);
        scheduler.runDueTasks();
        // A destroyed victim has no record left to ask, so this checks the cancelled one.
        if (victim) {
            EXPECT_TRUE(victim->runs.empty());
        }
        EXPECT_EQ(after.runs.size(), 1u);
    }
}

TEST_F(TimerTaskSchedulerTest, TaskDestroyedByItsOwnRunIsNotTouchedAgain)
{
    // The fixed-rate task is behind, so the pass would run it again at once.
    for (int mode : {TimerTask::Once, TimerTask::Repeat, TimerTask::FixedRate}) {
        SCOPED_TRACE(mode);
        auto task = std::make_unique<RecordingTask>();
        // Counted outside the task, because its own record is gone after the first run.
        int runs = 0;
        task->onRun = [&](std::uint32_t) {
            ++runs;
            task.reset();
        };
        RecordingTask after;
        if (mode == TimerTask::Once)
            scheduler.scheduleOnce(task.get(), 0);
        else if (mode == TimerTask::Repeat)
            scheduler.scheduleRepeat(task.get(), 0, 0);
        else
            scheduler.scheduleFixedRate(task.get(), 0, 1);
        scheduler.scheduleRepeat(&after, 0, 100);
        scheduler.runDueTasks();
        clock.advance(10);
        scheduler.runDueTasks();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(after.runs.size(), 1u);
        // The other task ran in the first pass with an interval of 100, and 10 ms have gone by
        // since. A wait of 90 shows that it kept its place and its due time.
        EXPECT_EQ(scheduler.nextDue(), clock.now() + 90);
    }
}

TEST_F(TimerTaskSchedulerTest, DestroyedTaskLeavesTheOthersScheduled)
{
    RecordingTask before, after;
    scheduler.scheduleOnce(&before, 0);
    {
        // Is the tail of the list when it is destroyed. The task scheduled next must be linked
        // behind the first one and not behind the dead one.
        RecordingTask middle;
        scheduler.scheduleOnce(&middle, 0);
    }
    scheduler.scheduleOnce(&after, 0);
    scheduler.runDueTasks();
    EXPECT_EQ(before.runs.size(), 1u);
    EXPECT_EQ(after.runs.size(), 1u);
}

// Null must leave no entry behind: the result is the 1500 of an empty scheduler at 1000.
TEST_F(TimerTaskSchedulerTest, NullTasksAreIgnored)
{
    scheduler.scheduleOnce(nullptr, 0);
    scheduler.scheduleRepeat(nullptr, 0, 1);
    scheduler.scheduleFixedRate(nullptr, 0, 1);
    scheduler.runDueTasks();
    EXPECT_EQ(scheduler.nextDue(), 1500u);
}

// After the cancel the scheduler must not give the task a new due time. At an interval of 1 and 50
// ms behind, it would otherwise catch up with dozens of runs.
TEST_F(TimerTaskSchedulerTest, CancelInsideOwnRunLeavesTheTaskIdle)
{
    RecordingTask task;
    task.onRun = [&](std::uint32_t) { task.cancel(); };
    scheduler.scheduleFixedRate(&task, 0, 1);
    clock.set(1000);
    scheduler.runDueTasks();
    clock.advance(50);
    scheduler.runDueTasks();
    EXPECT_EQ(task.runs.size(), 1u);
    EXPECT_FALSE(task.isScheduled());
}

// The scheduler has to unlink its tasks as it goes; cancelling the task, or destroying it at the
// end of the test, would otherwise follow links into an object that no longer exists.
TEST_F(TimerTaskSchedulerTest, SchedulerGoingFirstLeavesItsTasksIdle)
{
    RecordingTask task;
    {
        TimerTaskScheduler shortLived;
        shortLived.scheduleRepeat(&task, 0, 10);
        ASSERT_TRUE(task.isScheduled());
    }
    EXPECT_FALSE(task.isScheduled());
    task.cancel(); // must not touch the gone sentinel
}

// Fetching the instance must not set it running by itself.
TEST(TimerTaskSchedulerInstance, IsOneProcessWideObject)
{
    EXPECT_EQ(&TimerTaskScheduler::getInstance(), &TimerTaskScheduler::getInstance());
    EXPECT_FALSE(TimerTaskScheduler::getInstance().isRunning());
}

} // namespace

namespace {

// The functions are called without an object, so the setting is shared by the process. A second
// enable must be accepted and leave it active.
TEST(TimerResolution, EnableReportsOneMillisecondOnceAndForAll)
{
    zolib2::TimerResolution::enable();
    EXPECT_TRUE(zolib2::TimerResolution::isActive());
    EXPECT_EQ(zolib2::TimerResolution::getPeriod(), 1u);
    zolib2::TimerResolution::enable();
    EXPECT_TRUE(zolib2::TimerResolution::isActive());
}

} // namespace
