// The process-wide pool of workers that run one long task each (the refill
// loops of streaming sounds). A worker whose task returned takes the next
// one; the pool never shrinks while the process runs.
#pragma once

#include "baselib/thread/PooledThread.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zolib2 {

class ThreadPool {
public:
    static ThreadPool& getInstance();

    ThreadPool() = default;
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The first idle worker in creation order, or a new one; -1 when no
    // thread could be started.
    int findIdleThread();
    // Hands the task to an idle worker; its index, or -1.
    int run(PooledThread::Task task, void* argument);
    // Returns once worker `index` has no task; other indices return at once.
    void wait(int index);

    int getThreadCount() const;

private:
    int findIdleThreadLocked();

    // The workers are only touched from the UI thread; the lock keeps the
    // vector sound should another thread ever start a task.
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<PooledThread>> threads_;
};

} // namespace zolib2
