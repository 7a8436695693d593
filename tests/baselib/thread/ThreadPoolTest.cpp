/*
 * Checks which worker a pool picks, what waiting does for unknown indices, and whether a timer can
 * be stopped from its own tick and started again. The pool test holds workers busy on gates, so
 * that the choice of worker does not depend on timing. The timer test counts ticks under a mutex
 * and waits for the count with a generous limit.
 */
#include "baselib/thread/ThreadPool.h"
#include "baselib/thread/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using zolib2::ThreadPool;

// A task that runs until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool open = false;

    // The wait gives up the mutex while it blocks, which lets release() take it. The open flag
    // keeps a release that comes before the wait from being lost. The Gate must outlive the task.
    static std::uint32_t task(void* self)
    {
        auto* g = static_cast<Gate*>(self);
        std::unique_lock lock(g->mutex);
        g->started = true;
        g->changed.notify_all();
        g->changed.wait(lock, [&] { return g->open; });
        return 0;
    }
    void waitStarted()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(ThreadPool, BusyWorkersAreNotSharedAndAFinishedOneIsReused)
{
    ThreadPool pool;
    Gate first, second, third;
    EXPECT_EQ(pool.run(Gate::task, &first), 0);
    first.waitStarted();
    EXPECT_EQ(pool.run(Gate::task, &second), 1);
    second.waitStarted();

    first.release();
    // Without this wait, worker 0 might still be finishing and the next run could pick another
    // index.
    pool.wait(0);
    EXPECT_EQ(pool.run(Gate::task, &third), 0) << "the first idle worker in creation order";
    third.waitStarted();
    EXPECT_EQ(pool.getThreadCount(), 2);

    // The gates are destroyed before the pool, so both tasks have to end before the test returns.
    second.release();
    third.release();
    pool.wait(0);
    pool.wait(1);
}

TEST(ThreadPool, WaitOnAnIndexOutsideThePoolReturnsAtOnce)
{
    ThreadPool pool;
    pool.wait(-1);
    pool.wait(0);
    pool.wait(7);
    EXPECT_EQ(pool.findIdleThread(), 0);
    pool.wait(1);
}

TEST(PeriodicTimer, TicksUntilItStopsItselfFromItsOwnTick)
{
    std::mutex mutex;
    std::condition_variable changed;
    int ticks = 0;
    zolib2::PeriodicTimer* self = nullptr;
    zolib2::PeriodicTimer timer(std::chrono::milliseconds(1), [&] {
        std::lock_guard lock(mutex);
        // Stopping from the tick, under a lock the tick holds, must neither
        // deadlock nor join the timer's own thread.
        if (++ticks == 3)
            self->stop();
        changed.notify_all();
    });
    // The tick uses this pointer, so it has to be set before start().
    self = &timer;
    ASSERT_TRUE(timer.start());
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return ticks >= 3; }));
    }
    // The third tick calls stop() while holding the mutex, so once the count is seen as 3 the stop
    // has already been made.
    EXPECT_FALSE(timer.isRunning());

    // Started again, the same thread ticks on.
    ASSERT_TRUE(timer.start());
    // Declared after the timer, this lock is released first, so a tick waiting for the mutex can
    // go on before the timer is destroyed.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return ticks >= 4; }));
}

} // namespace
