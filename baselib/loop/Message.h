// The base of every queued message: one call to one listener, made later by
// the main loop. Messages are many and short-lived, so they live in the event
// message pool rather than on the heap.
#pragma once

#include <cstddef>

namespace zolib2 {

class MessageListener;

class Message {
public:
    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    virtual ~Message() = default;

    // Calls the target listener's operation for this message.
    virtual void dispatch() = 0;
    virtual MessageListener* getTarget() const = 0;

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

} // namespace zolib2
