/*
 * Gives each task to the first idle worker and starts another only when all are busy. Workers are
 * appended and not removed, so an index returned by run stays valid for a later wait.
 */
#include "baselib/thread/ThreadPool.h"

namespace zolib2 {

ThreadPool& ThreadPool::getInstance()
{
    static ThreadPool instance;
    return instance;
}

int ThreadPool::findIdleThread()
{
    std::lock_guard lock(mutex_);
    return findIdleThreadLocked();
}

int ThreadPool::findIdleThreadLocked()
{
    for (std::size_t i = 0; i < threads_.size(); ++i)
        if (!threads_[i]->isBusy())
            return static_cast<int>(i);
    auto thread = std::make_shared<PooledThread>();
    // A worker whose thread did not start is dropped here and takes up no index.
    if (!thread->isStarted())
        return -1;
    threads_.push_back(std::move(thread));
    return static_cast<int>(threads_.size() - 1);
}

int ThreadPool::run(PooledThread::Task task, void* argument)
{
    std::lock_guard lock(mutex_);
    // Search and assignment share one lock, so two callers cannot pick the same idle worker.
    int index = findIdleThreadLocked();
    if (index >= 0)
        threads_[static_cast<std::size_t>(index)]->assign(task, argument);
    return index;
}

void ThreadPool::wait(int index)
{
    std::shared_ptr<PooledThread> thread;
    {
        std::lock_guard lock(mutex_);
        if (index < 0 || static_cast<std::size_t>(index) >= threads_.size())
            return;
        // A copy lets the lock go before waiting; otherwise a long task would block run for
        // everyone.
        thread = threads_[static_cast<std::size_t>(index)];
    }
    thread->waitIdle();
}

int ThreadPool::getThreadCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(threads_.size());
}

} // namespace zolib2
