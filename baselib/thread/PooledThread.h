// One worker of the thread pool: a thread that waits for a task, runs it and
// waits again. Workers are never stopped while the process runs; the pool
// destroys them at exit.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace zolib2 {

class PooledThread {
public:
    using Task = std::uint32_t (*)(void* argument);

    // Starts the worker; isStarted tells whether that worked.
    PooledThread();
    // Asks the worker to end and gives a running task at most 60 s to
    // return; a worker that does not is left behind, detached.
    ~PooledThread();
    PooledThread(const PooledThread&) = delete;
    PooledThread& operator=(const PooledThread&) = delete;

    bool isStarted() const { return thread_.joinable(); }
    // A task is assigned or running.
    bool isBusy() const;
    // Hands an idle worker its next task.
    void assign(Task task, void* argument);
    // Returns once no task is assigned.
    void waitIdle() const;

private:
    // Shared with the thread, so a worker left behind at exit never touches
    // freed memory.
    struct State {
        mutable std::mutex mutex;
        mutable std::condition_variable changed;
        Task task = nullptr;
        void* argument = nullptr;
        bool quit = false;
        bool run = false;
        bool ended = false;
    };

    static void loop(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace zolib2
