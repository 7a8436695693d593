// The engine's pause counter, the fast-forward state and the read-text
// flags: their events, rules and saved records.
#include "baselib/loop/MessageQueue.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/BitSet.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseState.h"

#include "tests/support/SpeedEventLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velto::test::SpeedEventLog;

using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Events are posted to a shared queue, and listeners hear of them here. A test can thus look at a
// state before and after its event arrives.
void dispatch()
{
    zolib2::MessageQueue::getInstance()->dispatchAll();
}

class PauseLog : public qor::PauseListener {
public:
    void paused(const qor::PauseEvent& e) override
    {
        // A question mark would show that the callback and the kind inside the event disagree.
        seen.push_back(e.kind == qor::PauseEvent::Paused ? "p" : "?");
    }
    void resumed(const qor::PauseEvent& e) override
    {
        seen.push_back(e.kind == qor::PauseEvent::Resumed ? "r" : "?");
    }
    Strings seen;
};

template <typename Holder> Bytes saved(Holder& holder)
{
    zolib2::ByteArrayOutputStream out;
    holder.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

template <typename Holder> bool loadFrom(Holder& holder, const Bytes& bytes)
{
    // What is left unread after the load is not looked at here, which is why the test of the
    // stopping point builds its own stream.
    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    return holder.load(in);
}

TEST(PauseState, PausesNestAndOnlyTheOuterPairIsPostedToEachListener)
{
    qor::PauseState state;
    PauseLog a, b;
    // Adding the same listener twice counts once and null is ignored, so a single pause later
    // gives a exactly one "p".
    state.addListener(&a);
    state.addListener(&a);
    state.addListener(nullptr);
    state.addListener(&b);
    // The count goes 0, 1, 2 and then back to 1 on the resume. Just the step from 0 to 1 posts an
    // event; "r" has to wait for the step from 1 to 0.
    state.pause();
    state.pause();
    EXPECT_TRUE(a.seen.empty()) << "events arrive on dispatch, not during the call";
    state.resume();
    dispatch();
    EXPECT_EQ(a.seen, Strings{"p"});
    EXPECT_EQ(state.getCount(), 1);
    state.resume();
    dispatch();
    EXPECT_EQ(a.seen, (Strings{"p", "r"}));
    EXPECT_EQ(b.seen, (Strings{"p", "r"}));

    // A stray resume leaves the count at zero, so the next pause still
    // pauses.
    state.resume();
    EXPECT_EQ(state.getCount(), 0);
    state.pause();
    dispatch();
    EXPECT_EQ(a.seen, (Strings{"p", "r", "p"}));
    state.removeListener(&a);
    // After its removal a stays at three events, while b receives this last resume as its fourth.
    state.resume();
    dispatch();
    EXPECT_EQ(a.seen.size(), 3u);
    EXPECT_EQ(b.seen.size(), 4u);
}

TEST(ExecSpeed, FastNeedsAllowedAndForbiddingTurnsFastOffFirst)
{
    qor::ExecSpeed speed;
    SpeedEventLog log;
    speed.addListener(&log);
    // In the log the first digit is fast and the second allowed. The setFast(true) that follows is
    // refused and posts nothing, and setting a value it already has is silent too, so the nine
    // calls leave five entries.
    speed.setAllowed(false);
    speed.setFast(true);
    EXPECT_FALSE(speed.isFast());
    speed.setAllowed(false);
    speed.setAllowed(true);
    speed.setFast(true);
    speed.setFast(true);
    EXPECT_TRUE(speed.isFast());
    // Fast is cleared while allowed is still set, which gives "fast 01", and then allowed falls,
    // giving "allowed 00". Listeners therefore don't see a state that is fast but forbidden.
    speed.setAllowed(false);
    EXPECT_FALSE(speed.isFast());
    dispatch();
    EXPECT_EQ(log.seen, (Strings{"allowed 00", "allowed 01", "fast 11", "fast 01", "allowed 00"}));

    log.seen.clear();
    speed.setAllowed(true);
    speed.setFast(true);
    // The reset ends fast and leaves allowed set, so it adds one event, "fast 01".
    EXPECT_TRUE(speed.reset());
    EXPECT_FALSE(speed.isFast());
    EXPECT_TRUE(speed.isAllowed());
    dispatch();
    EXPECT_EQ(log.seen, (Strings{"allowed 01", "fast 11", "fast 01"}));
}

TEST(ExecSpeed, RecordKeepsAllowedAndALoadTurnsFastOff)
{
    qor::ExecSpeed speed;
    // The record is a single byte for allowed, which a new object has set. Fast is not stored.
    EXPECT_EQ(saved(speed), Bytes{1});
    speed.setAllowed(false);
    EXPECT_EQ(saved(speed), Bytes{0});

    qor::ExecSpeed loaded;
    loaded.setFast(true);
    SpeedEventLog log;
    // The log joins after fast was switched on, so its first entry is the load turning fast off.
    // Loading 1 changes nothing about allowed and adds no entry for it.
    loaded.addListener(&log);
    EXPECT_TRUE(loadFrom(loaded, Bytes{1}));
    EXPECT_TRUE(loaded.isAllowed());
    EXPECT_FALSE(loaded.isFast());
    EXPECT_TRUE(loadFrom(loaded, Bytes{0}));
    EXPECT_FALSE(loaded.isAllowed());
    dispatch();
    EXPECT_EQ(log.seen, (Strings{"fast 01", "allowed 00"}));

    EXPECT_FALSE(loadFrom(loaded, Bytes{})) << "a cut record fails the load";
    EXPECT_FALSE(loaded.isAllowed());
}

TEST(BitSet, BitsInsideTheCountOnly)
{
    qor::BitSet bits(10);
    EXPECT_EQ(bits.getByteCount(), 2);
    // Ten bits take two bytes, so 10 and 11 would fit in the spare bits of the second byte and 16
    // would lie past the end. All of them are ignored, and the spare bits stay zero in the record.
    for (int i : {-1, 10, 11, 16})
        bits.set(i, true);
    bits.set(0, true);
    bits.set(9, true);
    bits.set(3, true);
    bits.set(3, false);
    EXPECT_TRUE(bits.test(0));
    EXPECT_TRUE(bits.test(9));
    EXPECT_FALSE(bits.test(3));
    EXPECT_FALSE(bits.test(10));
    EXPECT_FALSE(bits.test(-1));
    // The count comes first in four bytes, low byte first, then the bits from the lowest up: bit 0
    // is 0x01 in the first byte, bit 9 is 0x02 in the second.
    EXPECT_EQ(saved(bits), (Bytes{10, 0, 0, 0, 0x01, 0x02}));

    bits.resize(10);
    EXPECT_TRUE(bits.test(0)) << "the same count keeps the bits";
    // A different count clears the bits: 17 needs three bytes, and bit 0, still set before, is now
    // off.
    bits.resize(17);
    EXPECT_EQ(bits.getByteCount(), 3);
    EXPECT_FALSE(bits.test(0));

    // Counts from the scenario are kept in a sane range.
    EXPECT_EQ(qor::BitSet(-5).getBitCount(), 0);
    EXPECT_EQ(qor::BitSet(0x7FFFFFFF).getBitCount(), qor::BitSet::MaxBitCount);
    EXPECT_EQ(qor::BitSet(0).getByteCount(), 0);
}

TEST(BitSet, RecordRoundTripsAndAnotherCountLoadsAsClear)
{
    qor::BitSet bits(12);
    bits.set(1, true);
    bits.set(11, true);
    const Bytes record = saved(bits);

    qor::BitSet same(12);
    ASSERT_TRUE(loadFrom(same, record));
    EXPECT_EQ(saved(same), record);

    struct Case {
        const char* what;
        Bytes record;
        bool ok;
    };
    // A record of 9 bits has two bytes to step over, and both are there. 20 bits need three bytes
    // and 12 need two, but one is given. 0xFFFFFFF9 plus 7 is exactly 2^32, so rounding up to
    // bytes in 32 bits would give zero bytes and let the load succeed.
    const Case cases[] = {
        {"another count: read over", {9, 0, 0, 0, 0xFF, 0xFF}, true},
        {"a count near 2^32 is not wrapped to a few bytes", {0xF9, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"another count, cut", {20, 0, 0, 0, 0xFF}, false},
        {"the same count, cut", {12, 0, 0, 0, 0xFF}, false},
        {"no count", {12, 0}, false},
    };
    // None of them touches the bits (a context load resets them first).
    for (const Case& c : cases) {
        qor::BitSet target(12);
        // Bit 5 is the 0x20 expected in the first byte after each load, whether it succeeded or
        // failed.
        target.set(5, true);
        EXPECT_EQ(loadFrom(target, c.record), c.ok) << c.what;
        EXPECT_EQ(saved(target), (Bytes{12, 0, 0, 0, 0x20, 0x00})) << c.what;
    }

    // The reader stops right after the record, so the next holder's record
    // starts where it should.
    Bytes two = {3, 0, 0, 0, 0x05, 0xAB};
    zolib2::MemoryInputStream in(two.data(), two.size());
    qor::BitSet other(4);
    // The record's count of 3 differs from this set's 4, yet its one byte, 0x05, is still
    // consumed, so the next read gives 0xAB.
    ASSERT_TRUE(other.load(in));
    EXPECT_EQ(in.readByte(), 0xAB);
}

} // namespace
