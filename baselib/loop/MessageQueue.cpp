#include "baselib/loop/MessageQueue.h"

#include "baselib/loop/Message.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zolib2 {
namespace {

// A plain pointer in static storage outlives the queue itself, so late
// callers at exit read null instead of a destroyed object.
constinit std::atomic<MessageQueue*> current{nullptr};

} // namespace

MessageQueue::MessageQueue() : alive(true) {}

MessageQueue::~MessageQueue()
{
    std::deque<Message*> remaining;
    {
        std::lock_guard guard(lock);
        remaining.swap(messages);
        alive = false;
    }
    // Deleted without the lock: a message's destructor may end a listener,
    // which must not find the queue busy.
    for (Message* m : remaining)
        delete m;
}

MessageQueue* MessageQueue::getInstance()
{
    // Built once; after the exit teardown `current` stays null.
    static const bool built = [] {
        current.store(new MessageQueue, std::memory_order_release);
        std::atexit(destroyInstance);
        return true;
    }();
    (void)built;
    return current.load(std::memory_order_acquire);
}

MessageQueue* MessageQueue::getExistingInstance()
{
    return current.load(std::memory_order_acquire);
}

void MessageQueue::destroyInstance()
{
    delete current.exchange(nullptr, std::memory_order_acq_rel);
}

void MessageQueue::post(Message* m)
{
    std::lock_guard guard(lock);
    messages.push_back(m);
}

bool MessageQueue::dispatchOne()
{
    std::unique_ptr<Message> m;
    {
        std::lock_guard guard(lock);
        if (messages.empty())
            return false;
        m.reset(messages.front());
        messages.pop_front();
    }
    if (m)
        m->dispatch();
    return true;
}

void MessageQueue::dispatchAll()
{
    while (dispatchOne()) {
    }
}

void MessageQueue::removeMessagesFor(MessageListener* l)
{
    std::vector<Message*> purged;
    {
        std::lock_guard guard(lock);
        for (Message*& m : messages) {
            if (m && m->getTarget() == l) {
                purged.push_back(m);
                m = nullptr;
            }
        }
    }
    for (Message* m : purged)
        delete m;
}

} // namespace zolib2
