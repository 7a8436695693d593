/*
 * Posts messages to a shared queue and compares the calls that reach the listeners with an
 * expected log. The post functions turn one event and a list of listeners into queued messages;
 * dispatchOne and dispatchAll later take them off the queue and call the listeners. Destroying a
 * listener must also drop whatever still waits for it, so several tests destroy one between
 * posting and dispatching. The queue is one object for the whole process, so the fixture drains it
 * before and after a test. Message memory comes from a ring of fixed blocks with the heap as
 * fallback, and a child process covers teardown at exit.
 */
#include "baselib/loop/MessageQueue.h"
#include "baselib/loop/ActionEventMessage.h"
#include "baselib/loop/ChangeEventMessage.h"
#include "baselib/loop/EventMessagePool.h"
#include "baselib/loop/FocusEventMessage.h"
#include "baselib/loop/KeyEventMessage.h"
#include "baselib/loop/MouseEventMessage.h"
#include "baselib/loop/TemplateEventMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zolib2;

// One listener of every kind, writing "name:value" for each call into a
// shared log so that the order across listeners shows.
class RecordingListener : public MouseListener,
                          public KeyListener,
                          public FocusListener,
                          public ActionListener,
                          public ChangeListener {
public:
    // The log is held by reference and must outlive the listener. Inside the initializer list the
    // plain name is the parameter, so the move empties the argument and not the member.
    RecordingListener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    void mouseEntered(const MouseEvent& e) override { record("mouseEntered", e.x); }
    void mouseExited(const MouseEvent& e) override { record("mouseExited", e.x); }
    void mouseClicked(const MouseEvent& e) override { record("mouseClicked", e.x); }
    void mousePressed(const MouseEvent& e) override { record("mousePressed", e.x); }
    void mouseReleased(const MouseEvent& e) override { record("mouseReleased", e.x); }
    void mouseRightClicked(const MouseEvent& e) override { record("mouseRightClicked", e.x); }
    void mouseRightPressed(const MouseEvent& e) override { record("mouseRightPressed", e.x); }
    void mouseRightReleased(const MouseEvent& e) override { record("mouseRightReleased", e.x); }
    void mouseMoved(const MouseEvent& e) override { record("mouseMoved", e.x); }
    void mouseReserved(const MouseEvent& e) override { record("mouseReserved", e.x); }
    // Logs wheelDelta where the other mouse handlers log x, so a test that loops over the mouse
    // kinds has to set both fields.
    void mouseWheelMoved(const MouseEvent& e) override { record("mouseWheelMoved", e.wheelDelta); }
    void keyPressed(const KeyEvent& e) override { record("keyPressed", e.code); }
    void keyReleased(const KeyEvent& e) override { record("keyReleased", e.code); }
    void keyTyped(const KeyEvent& e) override { record("keyTyped", e.code); }
    // A focus event has no number to log here, so its entries end in a fixed 0.
    void focusGained(const FocusEvent&) override { record("focusGained", 0); }
    void focusLost(const FocusEvent&) override { record("focusLost", 0); }
    void actionPerformed(const ActionEvent& e) override { record("actionPerformed", e.command); }
    void stateChanged(const ChangeEvent& e) override { record("stateChanged", e.value); }

    // Optional hook, run from inside a dispatch, that lets a test post messages or destroy other
    // listeners while the queue is at work.
    std::function<void()> onAction;

private:
    // Builds entries such as "a.keyPressed:13". The entry is written before the hook runs, so
    // whatever the hook causes is logged after it.
    void record(const char* what, int value)
    {
        log.push_back(name + "." + what + ":" + std::to_string(value));
        // The conversion to std::string makes this a comparison of text; two const char pointers
        // would be compared by address.
        if (onAction && std::string(what) == "actionPerformed")
            onAction();
    }

    std::string name;
    // Shared by the listeners of a test, which is what makes the order between them visible.
    std::vector<std::string>& log;
};

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        queue = MessageQueue::getInstance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test body runs with
        // a null queue.
        ASSERT_NE(queue, nullptr);
        // Delivers or drops leftovers of an earlier test, which would otherwise show up as
        // unexpected results here.
        queue->dispatchAll();
    }
    void TearDown() override { queue->dispatchAll(); }

    // Runs everything queued and hands over the log. The log is left empty, so a later call in the
    // same test returns just the entries made since this one.
    std::vector<std::string> dispatched()
    {
        queue->dispatchAll();
        return std::exchange(log, {});
    }

    MessageQueue* queue = nullptr;
    std::vector<std::string> log;
};

// SetUp has already asked for the queue, so both getters must return that same pointer. The
// drained queue has nothing to take, which dispatchOne reports as false.
TEST_F(MessageQueueTest, InstanceIsBuiltOnceAndKnownWithoutBuilding)
{
    EXPECT_EQ(MessageQueue::getInstance(), queue);
    EXPECT_EQ(MessageQueue::getExistingInstance(), queue);
    EXPECT_FALSE(queue->dispatchOne()) << "empty";
}

// The two mouse moves stand first and last with other kinds between them, so a queue that grouped
// messages by kind would fail here.
TEST_F(MessageQueueTest, MessagesOfAllKindsAreDispatchedFirstInFirstOut)
{
    RecordingListener a("a", log);
    postMouseEvent({&a}, MouseEvent{.kind = MouseEvent::Moved, .x = 1});
    postKeyEvent({&a}, KeyEvent{.kind = KeyEvent::Pressed, .code = 13});
    postFocusEvent({&a}, FocusEvent{.kind = FocusEvent::Gained});
    postActionEvent({&a}, ActionEvent{.command = 7});
    postChangeEvent({&a}, ChangeEvent{.what = 1, .value = 9});
    postMouseEvent({&a}, MouseEvent{.kind = MouseEvent::Moved, .x = 2});
    EXPECT_TRUE(log.empty()) << "nothing is delivered while posting";
    EXPECT_EQ(dispatched(),
              (std::vector<std::string>{"a.mouseMoved:1", "a.keyPressed:13", "a.focusGained:0",
                                        "a.actionPerformed:7", "a.stateChanged:9", "a.mouseMoved:2"}));
}

// The position in the vector decides the order: b is called first although a was built first. Null
// listeners are passed over, so a list with nothing else in it has the same effect as an empty
// one.
TEST_F(MessageQueueTest, OneEventBecomesOneMessagePerListenerInVectorOrder)
{
    RecordingListener a("a", log), b("b", log);
    postActionEvent({&b, nullptr, &a, nullptr}, ActionEvent{.command = 1});
    postActionEvent({}, ActionEvent{.command = 2});
    postActionEvent({nullptr}, ActionEvent{.command = 3});
    EXPECT_EQ(dispatched(), (std::vector<std::string>{"b.actionPerformed:1", "a.actionPerformed:1"}));
}

TEST_F(MessageQueueTest, EachKindReachesItsOperation)
{
    RecordingListener a("a", log);
    // The position of a name is its kind number: 0 is mouseEntered and 10 is mouseWheelMoved.
    const char* const mouseOperations[] = {
        "mouseEntered",  "mouseExited",       "mouseClicked",      "mousePressed",
        "mouseReleased", "mouseRightClicked", "mouseRightPressed", "mouseRightReleased",
        "mouseMoved",    "mouseReserved",     "mouseWheelMoved",
    };
    // -1 and 11 lie just outside the known kinds and must lead to no call, and to no failure
    // either.
    for (int kind = -1; kind <= 11; ++kind) {
        SCOPED_TRACE(kind);
        postMouseEvent({&a}, MouseEvent{.kind = kind, .x = 5, .wheelDelta = 5});
        std::vector<std::string> expected;
        if (kind >= 0 && kind <= 10)
            expected.push_back(std::string("a.") + mouseOperations[kind] + ":5");
        EXPECT_EQ(dispatched(), expected);
    }

    // The post step is a closure, so a row posts its event when the loop reaches it and not while
    // the table is built. An empty expected list marks a kind or id that must be ignored.
    struct Case {
        std::function<void()> post;
        std::vector<std::string> expected;
    };
    // The typed code checks that values wider than a byte arrive whole: 0x82A0 is logged as 33440,
    // while its low byte alone would give 160. Action and change events are delivered for id 0,
    // and the rows with 1 and -1 must be dropped.
    const Case cases[] = {
        {[&] { postKeyEvent({&a}, {.kind = 0, .code = 65}); }, {"a.keyPressed:65"}},
        {[&] { postKeyEvent({&a}, {.kind = 1, .code = 65}); }, {"a.keyReleased:65"}},
        {[&] { postKeyEvent({&a}, {.kind = 2, .code = 0x82A0}); }, {"a.keyTyped:33440"}},
        {[&] { postKeyEvent({&a}, {.kind = 3, .code = 65}); }, {}},
        {[&] { postFocusEvent({&a}, {.kind = 0}); }, {"a.focusGained:0"}},
        {[&] { postFocusEvent({&a}, {.kind = 1}); }, {"a.focusLost:0"}},
        {[&] { postFocusEvent({&a}, {.kind = 2}); }, {}},
        {[&] { postActionEvent({&a}, {.id = 0, .command = 4}); }, {"a.actionPerformed:4"}},
        {[&] { postActionEvent({&a}, {.id = 1, .command = 4}); }, {}},
        {[&] { postChangeEvent({&a}, {.id = 0, .value = 6}); }, {"a.stateChanged:6"}},
        {[&] { postChangeEvent({&a}, {.id = -1, .value = 6}); }, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        cases[i].post();
        EXPECT_EQ(dispatched(), cases[i].expected);
    }
}

// The six messages stand as a1 b1 c1 b2 c2 a2. Destroying b takes away two that are not
// neighbours, and a1 c1 c2 a2 must remain in that order.
TEST_F(MessageQueueTest, DestroyedListenerLosesItsMessagesAndTheOthersKeepTheirOrder)
{
    RecordingListener a("a", log), c("c", log);
    auto b = std::make_unique<RecordingListener>("b", log);
    postActionEvent({&a, b.get(), &c}, ActionEvent{.command = 1});
    postActionEvent({b.get(), &c, &a}, ActionEvent{.command = 2});
    b.reset();
    EXPECT_EQ(dispatched(), (std::vector<std::string>{"a.actionPerformed:1", "c.actionPerformed:1",
                                                      "c.actionPerformed:2", "a.actionPerformed:2"}));
}

// When b goes, a's first message is being handled and two messages for b are next in line. The
// queue therefore has to look at its current contents after a handler returns, not at a list taken
// beforehand.
TEST_F(MessageQueueTest, ListenerDestroyedDuringDispatchGetsNothingMore)
{
    RecordingListener a("a", log);
    auto b = std::make_unique<RecordingListener>("b", log);
    // The hook runs for both of a's actions; the second reset finds an empty pointer and does
    // nothing.
    a.onAction = [&] { b.reset(); };
    postActionEvent({&a, b.get()}, ActionEvent{.command = 1});
    postKeyEvent({b.get()}, KeyEvent{.code = 2});
    postActionEvent({&a}, ActionEvent{.command = 3});
    EXPECT_EQ(dispatched(), (std::vector<std::string>{"a.actionPerformed:1", "a.actionPerformed:3"}));
}

// The new message joins the tail, behind the key event that was already waiting. dispatchAll goes
// on until the queue is empty and does not stop at the two messages it started with.
TEST_F(MessageQueueTest, MessagePostedDuringDispatchIsHandledInTheSameCall)
{
    RecordingListener a("a", log), b("b", log);
    int posts = 0;
    a.onAction = [&] {
        // Posts on the first action only. Without this guard every delivered action would post
        // another one and dispatchAll would not return.
        if (posts++ == 0)
            postActionEvent({&a}, ActionEvent{.command = 2});
    };
    postActionEvent({&a}, ActionEvent{.command = 1});
    postKeyEvent({&b}, KeyEvent{.code = 1});
    EXPECT_EQ(dispatched(),
              (std::vector<std::string>{"a.actionPerformed:1", "b.keyPressed:1", "a.actionPerformed:2"}));
    EXPECT_FALSE(queue->dispatchOne());
}

// A null entry is taken off and reported as true, so a caller looping on dispatchOne does not
// mistake it for an empty queue and leave the action behind it waiting.
TEST_F(MessageQueueTest, NullMessageIsSkipped)
{
    RecordingListener a("a", log);
    queue->post(nullptr);
    postActionEvent({&a}, ActionEvent{.command = 1});
    EXPECT_TRUE(queue->dispatchOne()) << "the null entry counts as one";
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatched(), (std::vector<std::string>{"a.actionPerformed:1"}));
}

// The order between threads is open, so the check follows one thread's commands at a time.
// Dispatching happens on this thread after the joins, which is why the log needs no lock.
TEST_F(MessageQueueTest, PostingFromOtherThreadsKeepsEachThreadsOrder)
{
    constexpr int Threads = 4;
    constexpr int PerThread = 500;
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    for (int t = 0; t < Threads; ++t)
        listeners.push_back(std::make_unique<RecordingListener>(std::to_string(t), log));
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
        // The index t is copied because the loop changes it while the thread starts. The listeners
        // can be captured by reference, as the threads are joined before they go out of scope.
        posters.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                postActionEvent({listeners[t].get()}, ActionEvent{.command = i});
        });
    }
    for (std::thread& poster : posters)
        poster.join();

    // Holds, per thread, the command its next entry must carry. After "2.actionPerformed:0" the
    // next entry of thread 2 has to be "2.actionPerformed:1", whatever the others have logged in
    // between.
    std::vector<int> nextCommand(Threads, 0);
    std::vector<std::string> all = dispatched();
    ASSERT_EQ(all.size(), size_t{Threads * PerThread});
    for (const std::string& entry : all) {
        // Reads the thread from a single character, which holds as long as Threads is at most 10.
        int t = entry[0] - '0';
        EXPECT_EQ(entry, std::to_string(t) + ".actionPerformed:" + std::to_string(nextCommand[t]++));
    }
}

// A message that counts its deletions and may throw from its dispatch.
class CountedMessage : public Message {
public:
    // The counter belongs to the test and must still exist when the queue deletes the message.
    CountedMessage(int& deleted, bool throws) : deleted(deleted), throws(throws) {}
    ~CountedMessage() override { ++deleted; }
    void dispatch() override
    {
        if (throws)
            throw std::runtime_error("handler failed");
    }
    // Names no listener as target; the queue has to dispatch and free such a message all the same.
    MessageListener* getTarget() const override { return nullptr; }

private:
    int& deleted;
    bool throws;
};

// Posting hands ownership to the queue. The exception leaves dispatchAll after the first message,
// so the count of 1 shows that the throwing message was freed and the second one is still queued.
// The next call handles that one and brings the count to 2.
TEST_F(MessageQueueTest, ThrowingHandlerStillFreesItsMessage)
{
    int deleted = 0;
    queue->post(new CountedMessage(deleted, true));
    queue->post(new CountedMessage(deleted, false));
    EXPECT_THROW(queue->dispatchAll(), std::runtime_error);
    EXPECT_EQ(deleted, 1);
    queue->dispatchAll();
    EXPECT_EQ(deleted, 2);
}

// The engine's own listener/event pairs go through the template message.
struct PauseEvent {
    int depth;
};

// Stores resumed depths negated, so a single vector shows both which operation was called and with
// what value.
class PauseListener : public MessageListener {
public:
    void paused(const PauseEvent& e) { seen.push_back(e.depth); }
    void resumed(const PauseEvent& e) { seen.push_back(-e.depth); }
    std::vector<int> seen;
};

// The operation is passed as a member pointer, so one message type serves paused and resumed. The
// event with depth 3 disappears with its listener, which leaves 2 from paused and -1 from resumed.
TEST_F(MessageQueueTest, TemplateMessageCallsTheGivenOperation)
{
    using PauseMessage = TemplateEventMessage<PauseListener, PauseEvent>;
    PauseListener kept;
    auto gone = std::make_unique<PauseListener>();
    queue->post(new PauseMessage(&kept, PauseEvent{2}, &PauseListener::paused));
    queue->post(new PauseMessage(gone.get(), PauseEvent{3}, &PauseListener::paused));
    queue->post(new PauseMessage(&kept, PauseEvent{1}, &PauseListener::resumed));
    gone.reset();
    queue->dispatchAll();
    EXPECT_EQ(kept.seen, (std::vector<int>{2, -1}));
}

TEST_F(MessageQueueTest, EventMessagesComeFromThePool)
{
    RecordingListener a("a", log);
    auto* small = new ActionEventMessage(&a, ActionEvent{});
    // An index of 0 or more means a pool block. The exact number depends on how many messages were
    // made earlier in the process, so it is not checked.
    EXPECT_GE(EventMessagePool::blockIndex(small), 0);
    delete small;

    // The payload alone fills a block, and the virtual functions add a table pointer, so the
    // object cannot fit.
    struct Large : Message {
        void dispatch() override {}
        MessageListener* getTarget() const override { return nullptr; }
        char payload[EventMessagePool::BlockSize] = {};
    };
    auto* large = new Large;
    EXPECT_EQ(EventMessagePool::blockIndex(large), -1) << "larger than a block";
    delete large;
}

// allocate looks at the block under its cursor and nowhere else. A free block is taken and the
// cursor moves on; a busy one sends the request to the heap and the cursor stays. The test needs
// the whole pool free at its start.
TEST(EventMessagePool, BusyBlockAtTheCursorSendsAllocationsToTheHeap)
{
    constexpr int N = EventMessagePool::BlockCount;
    std::vector<void*> blocks;
    for (int i = 0; i < N; ++i)
        blocks.push_back(EventMessagePool::allocate(EventMessagePool::BlockSize));
    // Wherever the cursor started, the blocks are taken in rotation.
    const int start = EventMessagePool::blockIndex(blocks[0]);
    ASSERT_GE(start, 0);
    // The rotation wraps at the end: with 128 blocks and a start of 126, the indices run 126, 127,
    // 0, 1 and so on.
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(EventMessagePool::blockIndex(blocks[i]), (start + i) % N);

    // The cursor has come full circle to blocks[0], which is busy, so even one byte goes to the
    // heap.
    void* overflow = EventMessagePool::allocate(1);
    EXPECT_EQ(EventMessagePool::blockIndex(overflow), -1) << "the 129th comes from the heap";

    // A freed block away from the cursor is not searched for.
    // blocks[i] is block (start + i) % N.
    const int away = 5;
    EventMessagePool::deallocate(blocks[away]);
    void* stillHeap = EventMessagePool::allocate(8);
    EXPECT_EQ(EventMessagePool::blockIndex(stillHeap), -1);

    // Freeing the block at the cursor lets the rotation go on.
    EventMessagePool::deallocate(blocks[0]);
    // Takes blocks[0] and moves the cursor to blocks[1].
    void* reused = EventMessagePool::allocate(8);
    EXPECT_EQ(reused, blocks[0]);
    void* next = EventMessagePool::allocate(8);
    EXPECT_EQ(EventMessagePool::blockIndex(next), -1) << "block start + 1 is still busy";

    // Once the cursor reaches the freed block, it is handed out again.
    for (int i = 1; i < 5; ++i) {
        // Frees the block under the cursor and takes it again, which moves the cursor one place
        // on. After i = 4 it stands on the block freed earlier.
        EventMessagePool::deallocate(blocks[i]);
        blocks[i] = EventMessagePool::allocate(8);
        EXPECT_EQ(EventMessagePool::blockIndex(blocks[i]), (start + i) % N);
    }
    void* reachedAway = EventMessagePool::allocate(8);
    EXPECT_EQ(reachedAway, blocks[away]);
    // EXPECT does not stop the test, so the array is brought in line with what was really handed
    // out before the cleanup frees it.
    blocks[away] = reachedAway;
    blocks[0] = reused;

    // Heap memory goes back through the same function as the blocks, so deallocate has to tell the
    // two apart.
    for (void* p : {overflow, stillHeap, next})
        EventMessagePool::deallocate(p);
    for (void* p : blocks)
        EventMessagePool::deallocate(p);
    EventMessagePool::deallocate(nullptr);
}

// Listeners and messages that outlive the queue at process exit.
class ExitListener : public ActionListener {
public:
    // Both getters must return null by now: the second one shows that a queue already torn down is
    // not built again. The post happens in the derived destructor, while the listener base still
    // exists.
    ~ExitListener() override
    {
        if (!MessageQueue::getExistingInstance() && !MessageQueue::getInstance())
            std::fputs("listener outlived the queue\n", stderr);
        // A late post finds no queue and makes nothing.
        postActionEvent({this}, ActionEvent{});
    }
    void actionPerformed(const ActionEvent&) override {}
};

// Still queued at exit: the teardown frees it.
class ExitMessage : public Message {
public:
    // The printed line is how the parent process learns that the queue deleted this message.
    ~ExitMessage() override { std::fputs("message freed at exit\n", stderr); }
    void dispatch() override {}
    MessageListener* getTarget() const override { return nullptr; }
};

// Uses plain TEST because the fixture's SetUp would build the queue first and reverse the order
// under test.
TEST(MessageQueueExit, ListenerDestroyedAfterTheQueueIsSafe)
{
    // The threadsafe style starts the test program afresh for the child, so no queue from earlier
    // tests is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit destroys statics in reverse order of their construction, so the queue goes before
    // the listener. The pattern demands the two lines in that order.
    EXPECT_EXIT(
        {
            // Built before the queue, so destroyed after it at exit.
            static ExitListener early;
            ASSERT_NE(MessageQueue::getInstance(), nullptr);
            postActionEvent({&early, &early}, ActionEvent{});
            MessageQueue::getInstance()->post(new ExitMessage);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "message freed at exit.*listener outlived the queue");
}

} // namespace
