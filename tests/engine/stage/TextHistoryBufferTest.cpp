// The message history ring: entries and their codes, discarding entries
// without content, dropping the oldest when the ring or the entry table runs
// over (checked against a plain model), entries longer than the ring, and
// the fixed-size record with its refusals.
#include "HistoryEntries.h"
#include "SavedRecords.h"

#include "engine/stage/TextHistoryBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <vector>

using namespace stagetest;
using qor::TextHistoryBuffer;

namespace {

// Drives the message history through its writing calls and checks what comes back, either entry by
// entry or as the saved record. Codes go into the entry being written, endEntry closes it or gives
// it back, and reading numbers the entries from 0, the newest, upwards. The random test feeds the
// same calls to a plain list and compares the two, so the list's rules describe what the ring must
// do when it runs over. The record tests save a history that has wrapped, load it elsewhere, then
// damage one field at a time.
constexpr std::uint32_t Ring = TextHistoryBuffer::RingSize;
// The entry being written counts too, so at most Capacity - 1 finished entries stand beside it.
constexpr std::uint32_t Capacity = TextHistoryBuffer::EntryCapacity;

// Entry n's bytes as read, up to `length`.
std::vector<std::uint8_t> entryBytes(TextHistoryBuffer& history, std::uint32_t n, int length)
{
    // The vector keeps the asked length even when the entry is shorter, since the rest reads as
    // zero. A caller can thus ask for a few bytes too many to see where an entry ends.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    history.selectPage(n);
    history.read(bytes.data(), length);
    return bytes;
}

void voice(TextHistoryBuffer& history, std::int32_t id)
{
    // The id goes in as its four bytes in memory order, so -2 reads back as FE FF FF FF. The last
    // argument says the code is no content: an entry holding nothing but a voice is dropped when
    // it ends.
    std::uint8_t bytes[4];
    std::memcpy(bytes, &id, 4);
    history.putCodeWithData(TextHistoryBuffer::Voice, bytes, 4, false);
}

TEST(TextHistoryBuffer, EntriesKeepTheirCodesAndOnlyThoseWithContentSurvive)
{
    TextHistoryBuffer h;
    EXPECT_EQ(h.getPageCount(), 1u) << "the entry being written";
    EXPECT_EQ(entryBytes(h, 0, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // A line with a voice; a two-byte character is stored trail byte first.
    voice(h, -2);
    h.putCode(0x82A0, true);
    h.putString("A\x82\xA2"); // "Aい"
    EXPECT_EQ(entryBytes(h, 0, 12), (std::vector<std::uint8_t>{0x00, 0x05, 0xFE, 0xFF, 0xFF, 0xFF, 0xA0, 0x82,
                                                               'A', 0, 0xA2, 0x82}));
    h.putCode(TextHistoryBuffer::LineEnd, false);
    h.endEntry();
    // Page 0 moves on to the fresh entry as soon as endEntry keeps the old one, which is now page
    // 1.
    EXPECT_EQ(entryBytes(h, 0, 2), (std::vector<std::uint8_t>{0, 0})) << "the new entry has no bytes yet";

    // Entries without content are given back when they end.
    h.putCode(TextHistoryBuffer::LineEnd, false);
    h.endEntry();
    voice(h, 7);
    h.endEntry();
    // Ending an entry that has no bytes does nothing, so repeated calls add no empty entries. The
    // count of 2 is the finished line and the entry being written.
    h.endEntry();
    EXPECT_EQ(h.getPageCount(), 2u);

    // A separator and a blank line as the history commands write them; a
    // lead byte without trail ends a string.
    h.endEntry();
    h.putCode(TextHistoryBuffer::Separator, true);
    h.endEntry();
    h.putCode(TextHistoryBuffer::LineEnd, true);
    h.endEntry();
    h.putString("B\x82");
    EXPECT_EQ(allEntries(h),
              (HistoryEntries{{0x0500, 0xFFFFFFFE, 0x82A0, 'A', 0x82A2, 0x0200}, {0x0100}, {0x0200}, {'B'}}));
    // Page 3 is the oldest of four. Its voice code, id and three characters take 2 + 4 + 3 * 2 =
    // 12 bytes, so the line end 0x0200 sits at 12 and 13, low byte first, and the last two bytes
    // lie past the entry.
    std::vector<std::uint8_t> oldest = entryBytes(h, 3, 16);
    EXPECT_EQ(std::vector<std::uint8_t>(oldest.begin() + 12, oldest.end()),
              (std::vector<std::uint8_t>{0, 2, 0, 0}))
        << "bytes past an entry read as zero";
    EXPECT_TRUE(entryCodes(h, h.getPageCount()).empty()) << "no entry at the count";

    // While disabled neither codes nor entry ends change anything.
    std::vector<std::uint8_t> before = record(h);
    h.setEnabled(false);
    h.putCode(0x82A4, true);
    h.putString("C");
    voice(h, 1);
    h.endEntry();
    // The switch is part of the record, so it must be back on before the comparison or that alone
    // would make the records differ.
    h.setEnabled(true);
    EXPECT_EQ(record(h), before);

    h.setEnabled(false);
    h.clear();
    EXPECT_FALSE(h.isEnabled()) << "clearing keeps the switch";
    EXPECT_EQ(h.getPageCount(), 1u);
    // Unlike clear, reset also turns the switch back on.
    EXPECT_TRUE(h.reset());
    EXPECT_TRUE(h.isEnabled());
}

// The history as a list of byte vectors: the ring's rules without the ring.
struct Model {
    // One empty entry, the one being written. The braces give a count here, because an int does
    // not convert implicitly to a vector.
    std::deque<std::vector<std::uint8_t>> entries{1};
    // Bytes over all entries. It stays below Ring between calls, as reaching Ring drops an entry
    // at once.
    std::uint32_t total = 0;
    bool content = false;
    int ringDrops = 0;
    int tableDrops = 0;

    void put(const std::vector<std::uint8_t>& bytes, bool marks)
    {
        // The mark is taken before the size check, so a code that no longer fits still counts as
        // content.
        content = content || marks;
        // A code goes in whole or not at all, and an entry stops at Ring - 1 bytes. That also
        // keeps the loop below from dropping the entry it is filling: when the total reaches Ring,
        // some of those bytes belong to an older entry at the front.
        if (entries.back().size() + bytes.size() >= Ring)
            return;
        for (std::uint8_t b : bytes) {
            entries.back().push_back(b);
            // Checked byte by byte, so the drop may fall in the middle of a code. One drop is
            // enough, since a finished entry is never empty and the total falls below Ring again.
            if (++total == Ring) {
                total -= static_cast<std::uint32_t>(entries.front().size());
                entries.pop_front();
                ++ringDrops;
            }
        }
    }
    void end()
    {
        if (entries.back().empty())
            return;
        // Without content the entry is emptied and used again, so neither the count nor the older
        // entries change.
        if (!content) {
            total -= static_cast<std::uint32_t>(entries.back().size());
            entries.back().clear();
            return;
        }
        // The full table makes room before the new entry is added, so the size never passes
        // Capacity.
        if (entries.size() == Capacity) {
            total -= static_cast<std::uint32_t>(entries.front().size());
            entries.pop_front();
            ++tableDrops;
        }
        entries.emplace_back();
        content = false;
    }
};

TEST(TextHistoryBuffer, RunningOverDropsTheOldestEntriesAsAPlainListWould)
{
    // Short entries run the entry table over, long ones the ring; now and
    // then an entry without content or one longer than the ring.
    std::mt19937 random(18);
    TextHistoryBuffer h;
    Model model;
    for (int step = 0; step < 40000; ++step) {
        // First short entries, then long ones and a few longer than the ring.
        bool shortEntries = step < 20000;
        std::uint32_t r = random() % 1000;
        if (r < (shortEntries ? 250u : 10u)) {
            h.endEntry();
            model.end();
            continue;
        }
        // Codes run from 1 to 0xFFFF. Zero is left out because zeros are what a read gives past
        // the end of an entry.
        auto code = static_cast<std::uint16_t>(1 + random() % 0xFFFF);
        bool content = r % 7 != 0;
        if (r % 50 == 0) {
            std::uint8_t id[4] = {std::uint8_t(r), 1, 2, 3};
            h.putCodeWithData(code, id, 4, content);
            model.put({std::uint8_t(code), std::uint8_t(code >> 8), id[0], 1, 2, 3}, content);
        } else {
            // Only r = 999 gets here with 9000 codes, or 18000 bytes, more than the ring holds.
            // 999 is not a multiple of 7, so these codes count as content.
            int repeat = !shortEntries && r > 998 ? 9000 : 1;
            for (int i = 0; i < repeat; ++i) {
                h.putCode(code, content);
                model.put({std::uint8_t(code), std::uint8_t(code >> 8)}, content);
            }
        }
        ASSERT_EQ(h.getPageCount(), model.entries.size()) << "step " << step;
        // Reading back each entry is slow, so it is done at intervals and near the end, while the
        // cheap count is compared after each step that writes.
        if (step % 997 == 0 || step > 39990) {
            for (std::uint32_t n = 0; n < model.entries.size(); ++n) {
                // The model keeps its newest entry at the back and the history calls the newest 0,
                // so the index is turned round.
                const std::vector<std::uint8_t>& want = model.entries[model.entries.size() - 1 - n];
                std::vector<std::uint8_t> got = entryBytes(h, n, static_cast<int>(want.size()) + 2);
                ASSERT_EQ(std::vector<std::uint8_t>(got.begin(), got.end() - 2), want) << "entry " << n;
                ASSERT_EQ(got[want.size()], 0);
            }
        }
    }
    // Guards the test itself: if the random steps hardly ran over, agreement with the model would
    // prove little.
    EXPECT_GT(model.ringDrops, 100);
    EXPECT_GT(model.tableDrops, 100);
}

TEST(TextHistoryBuffer, AnEntryLongerThanTheRingIsCutAndStaysReadable)
{
    TextHistoryBuffer h;
    h.putCode('x', true);
    h.endEntry();
    for (int i = 0; i < 10000; ++i)
        h.putCode(static_cast<std::uint16_t>(0x8140 + i % 100), true);
    EXPECT_EQ(h.getPageCount(), 1u) << "the older entry went, the long one stays";
    std::vector<std::uint8_t> bytes = entryBytes(h, 0, Ring);
    // Code 8190, counted from 0, is the last that fits and starts at byte 16380. Its low byte is
    // 0x40 + 90 = 0x9A; the other 1809 codes were refused.
    EXPECT_EQ(bytes[Ring - 4], 0x40 + (8190 % 100));
    EXPECT_EQ(bytes[Ring - 2], 0) << "8191 codes fit beside its own start";
    h.endEntry();
    // The long entry holds 16382 bytes, so the two bytes of this code bring the total to 16384 and
    // push it out.
    h.putCode('y', true);
    EXPECT_EQ(h.getPageCount(), 1u) << "it filled the ring: the next entry's first code takes its start";
    EXPECT_EQ(allEntries(h), (HistoryEntries{{'y'}}));
}

TEST(TextHistoryBuffer, RecordRoundTripsAndBrokenOnesChangeNothing)
{
    TextHistoryBuffer h;
    // 400 entries of 8 bytes overrun the entry table but not the ring, so the record has its
    // indices wrapped and each slot in use.
    for (int i = 0; i < 400; ++i) {
        h.putString("\x82\xA0\x82\xA2\x82\xA4");
        h.putCode(TextHistoryBuffer::LineEnd, false);
        h.endEntry();
    }
    h.putCode(0x82A8, true);
    h.setEnabled(false);
    std::vector<std::uint8_t> saved = record(h);
    ASSERT_EQ(saved.size(), TextHistoryBuffer::RecordSize);

    TextHistoryBuffer loaded;
    ASSERT_TRUE(load(loaded, saved));
    EXPECT_EQ(record(loaded), saved);
    EXPECT_FALSE(loaded.isEnabled());
    EXPECT_EQ(allEntries(loaded), allEntries(h));

    // Each case changes one 32-bit field in a fresh copy, so a refusal can only come from that
    // field. The ring's bytes start at 5, after its size at 1, and the entry starts at 16397, four
    // bytes each.
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = saved;
        put32(bytes, offset, value);
        return bytes;
    };
    // Two bytes are enough, as the index is below Capacity. It picks an entry start to damage;
    // with the table full, that slot is surely in use.
    std::uint32_t newest = saved[17597] | saved[17598] << 8;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } broken[] = {
        {"empty", {}},
        {"short in the ring", std::vector<std::uint8_t>(saved.begin(), saved.begin() + 5000)},
        {"short by one byte", std::vector<std::uint8_t>(saved.begin(), saved.end() - 1)},
        {"ring size", patched(1, 16385)},
        {"capacity", patched(16393, 301)},
        {"write position", patched(16389, Ring)},
        {"an entry start", patched(16397 + 4 * ((newest + 5) % Capacity), Ring)},
        {"newest", patched(17597, Capacity)},
        {"oldest", patched(17601, Capacity)},
        {"no entries", patched(17605, 0)},
        {"too many entries", patched(17605, Capacity + 1)},
        {"a count the indices do not give", patched(17605, 12)},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        TextHistoryBuffer target;
        // The target gets an entry of its own, so a load that cleared or half filled it before
        // refusing would show in the record.
        target.putCode('z', true);
        target.endEntry();
        std::vector<std::uint8_t> before = record(target);
        EXPECT_FALSE(load(target, c.bytes));
        EXPECT_EQ(record(target), before);
    }
}

} // namespace
