/*
 * Keeps one thread asleep until a task is handed over, runs it, and reports idle again. The run
 * flag carries the handover: assign sets it and the loop clears it only after the task has
 * returned, so a waiting task counts as busy too.
 */
#include "baselib/thread/PooledThread.h"

#include <chrono>
#include <system_error>

namespace zolib2 {

PooledThread::PooledThread() : state_(std::make_shared<State>())
{
    try {
        // The thread takes its own shared pointer, which keeps the state alive after a detach.
        thread_ = std::thread(loop, state_);
    } catch (const std::system_error&) {
        // Left unstarted: the pool does not add this worker.
    }
}

PooledThread::~PooledThread()
{
    if (!thread_.joinable())
        return;
    std::unique_lock lock(state_->mutex);
    state_->quit = true;
    state_->changed.notify_all();
    // Waiting releases the mutex, which the worker needs to finish its task and set ended.
    bool ended = state_->changed.wait_for(lock, std::chrono::seconds(60), [&] { return state_->ended; });
    lock.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach();
}

bool PooledThread::isBusy() const
{
    std::lock_guard lock(state_->mutex);
    return state_->run;
}

void PooledThread::assign(Task task, void* argument)
{
    // Overwrites whatever is stored, so the worker must be idle.
    std::lock_guard lock(state_->mutex);
    state_->task = task;
    state_->argument = argument;
    state_->run = true;
    state_->changed.notify_all();
}

void PooledThread::waitIdle() const
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return !state_->run; });
}

void PooledThread::loop(std::shared_ptr<State> state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->quit || state->run; });
        // Quit is tested before run, so a task assigned but not yet begun is dropped.
        if (state->quit)
            break;
        Task task = state->task;
        void* argument = state->argument;
        // Unlocked during the task, so isBusy and the destructor are not held up by a long one.
        lock.unlock();
        if (task)
            task(argument);
        lock.lock();
        state->task = nullptr;
        state->argument = nullptr;
        state->run = false;
        state->changed.notify_all();
    }
    state->ended = true;
    state->changed.notify_all();
}

} // namespace zolib2
