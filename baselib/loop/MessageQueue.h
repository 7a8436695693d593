// The process-wide queue of posted messages, dispatched first in, first out
// once per main-loop pass. Posting is safe from any thread; dispatching
// happens on the UI thread only.
#pragma once

#include <deque>
#include <mutex>

namespace zolib2 {

class Message;
class MessageListener;

class MessageQueue {
public:
    // Builds the queue on the first call; null once it was torn down at exit.
    static MessageQueue* getInstance();
    // The queue when it exists, without building it.
    static MessageQueue* getExistingInstance();

    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The queue owns m from here on; a null m is accepted and skipped later.
    void post(Message* m);
    // Takes the front entry and dispatches it with the lock released; false
    // when the queue was empty. The message is freed even when its handler
    // throws.
    bool dispatchOne();
    // Also handles the messages posted while it runs.
    void dispatchAll();
    // Frees every queued message aimed at l, leaving a null in its place.
    void removeMessagesFor(MessageListener* l);

private:
    MessageQueue();
    ~MessageQueue();
    static void destroyInstance();

    bool alive;
    // Purged messages leave null entries so that the others keep their places.
    std::deque<Message*> messages;
    std::mutex lock;
};

} // namespace zolib2
