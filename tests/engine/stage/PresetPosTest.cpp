// Preset positions: commands 104 and 105 through the decoder, and the
// table's record in the game context.
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ResourceReadCheckList.h"
#include "engine/stage/PresetPosCmdExecutor.h"
#include "engine/stage/PresetPosContainer.h"
#include "tests/engine/decoder/Scripts.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

using namespace scripts;
using Point = qor::PresetPosContainer::Point;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t Define = 104;
constexpr std::uint16_t Read = 105;

// Copies the stream's bytes into a vector so that records can be compared with == and altered.
Bytes bytesOf(const zolib2::ByteArrayOutputStream& out)
{
    return Bytes(out.data(), out.data() + out.size());
}

TEST(PresetPosCommands, DefineAndReadBack)
{
    ScenarioBuilder s;
    int x = s.intVariable("x");
    int y = s.intVariable("y");
    CodeBuilder& c = s.code();
    // Parameters are pairs of index and value: 0 is the resource, 1 the preset number, 2 and 3 are
    // x and y. Resource and preset number together form the key.
    c.command(Define, {{0, num(0)}, {1, num(2)}, {2, num(10)}, {3, num(20)}});
    c.command(Define, {{0, num(0)}, {1, num(2)}, {2, num(11)}, {3, num(21)}}); // replaces
    c.command(Define, {{0, num(0)}, {1, num(-1)}, {2, num(5)}});               // y defaults to 0
    c.command(Define, {{0, num(1)}, {2, num(7)}, {3, num(8)}});                // no preset number
    c.command(Define, {{1, num(3)}, {2, num(7)}, {3, num(8)}});                // no resource
    // Prints both variables after each read, giving one "x y" line per read. The read command is
    // given the variables' numbers as its targets, while print is given their values.
    auto read = [&](std::vector<Param> params) {
        c.command(Read, params);
        print(c, {var(x), var(y)});
    };
    read({{0, num(0)}, {1, num(2)}, {2, num(x)}, {3, num(y)}});
    // A key without an entry writes (0, 0) over the 11 and 21 of the read before it.
    read({{0, num(1)}, {1, num(3)}, {2, num(x)}, {3, num(y)}}); // never defined
    read({{0, num(0)}, {1, num(-1)}, {2, num(x)}, {3, num(y)}});
    // x still holds 5 from the read before, and y becomes 21, hence "5 21".
    read({{0, num(0)}, {1, num(2)}, {3, num(y)}}); // x left alone
    read({{0, num(0)}, {2, num(x)}, {3, num(y)}}); // without both keys: (0, 0)
    c.end();

    ScriptHarness h(s);
    qor::PresetPosContainer presets(&h.scenario());
    qor::PresetPosCmdExecutor commands(&h.variables(), &presets);
    h.decoder().registerExecutor(&commands);
    ASSERT_TRUE(h.run());
    EXPECT_EQ(h.normalEnd(), true);
    EXPECT_EQ(h.recorder().printed(), (std::vector<std::string>{"11 21", "0 0", "5 0", "5 21", "0 0"}));
    // Only (0, 2) and (0, -1) remain: redefining replaces, a definition lacking half of its key
    // stores nothing, and reading adds no entry.
    EXPECT_EQ(presets.size(), 2u);
}

// A scenario with two named resources and a table over them.
struct PresetRecord {
    // The builder is filled inside a lambda because the scenario member is initialised from it
    // before the body runs. "bg" becomes resource 0 and "chara" resource 1.
    PresetRecord()
        : scenario([] {
              ScenarioBuilder s;
              s.resource("bg", "image", "file-iar", "x");
              s.resource("chara", "image", "file-iar", "x");
              return s;
          }()),
          seen(scenario.reader()), presets(&scenario.reader())
    {
        scenario.reader().setResourceReadCheckList(&seen);
    }
    // Members are destroyed in reverse order, so the check list goes before the reader that points
    // to it and has to be detached first.
    ~PresetRecord() { scenario.reader().setResourceReadCheckList(nullptr); }

    // Has to stay the first member, since the other two are constructed from its reader.
    tools::LoadedScenario scenario;
    qor::ResourceReadCheckList seen;
    qor::PresetPosContainer presets;
};

// An entry is the resource's name followed by preset number, x and y as 32-bit values; the cast
// keeps the bit pattern of negative numbers.
void writeEntry(zolib2::OutputStream& out, const std::string& name, int preset, int x, int y)
{
    zolib2::writeString(out, name);
    for (int value : {preset, x, y})
        zolib2::writeInt32(out, static_cast<std::uint32_t>(value));
}

// A valid record has check equal to count ^ CountCheckMask. Both are passed separately so that
// tests can write headers that disagree.
void writeCount(zolib2::OutputStream& out, std::uint32_t count, std::uint32_t check)
{
    zolib2::writeInt32(out, count);
    zolib2::writeInt32(out, check);
}

TEST(PresetPosRecord, EntriesInKeyOrderByNameRoundTrip)
{
    PresetRecord r;
    // Entries are set out of key order, so the order in the saved bytes has to come from the table
    // itself.
    r.presets.set(1, 5, {1, 2});
    r.presets.set(0, 7, {-3, 4});
    r.presets.set(1, -2, {5, 6});
    r.presets.set(42, 0, {7, 8}); // names no resource

    zolib2::ByteArrayOutputStream out;
    r.presets.save(out);
    zolib2::ByteArrayOutputStream expected;
    writeCount(expected, 4, 4 ^ qor::PresetPosContainer::CountCheckMask);
    writeEntry(expected, "bg", 7, -3, 4);
    writeEntry(expected, "chara", -2, 5, 6); // presets of one resource in signed order
    writeEntry(expected, "chara", 5, 1, 2);
    writeEntry(expected, "", 0, 7, 8);
    ASSERT_EQ(bytesOf(out), bytesOf(expected));
    // A saved reference counts as seen.
    EXPECT_TRUE(r.seen.isRead(0));
    EXPECT_TRUE(r.seen.isRead(1));

    // Followed by another record, which must be left unread.
    Bytes stored = bytesOf(out);
    stored.push_back(0xEE);
    qor::PresetPosContainer loaded(&r.scenario.reader());
    // An entry absent from the record; load() replaces the table rather than merging, so it has to
    // be gone afterwards.
    loaded.set(0, 0, {9, 9});
    zolib2::MemoryInputStream in(stored.data(), stored.size());
    ASSERT_TRUE(loaded.load(in));
    EXPECT_EQ(in.remaining(), 1u);
    EXPECT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded.get(0, 0), Point{});
    EXPECT_EQ(loaded.get(1, -2), (Point{5, 6}));
    // The record holds names, not numbers, so 42 cannot be recovered and its entry comes back
    // under -1.
    EXPECT_EQ(loaded.get(-1, 0), (Point{7, 8}));

    // Saved again, only the nameless entry moves: to -1, first in order.
    ASSERT_TRUE(r.presets.reset());
    // Rebuilds the table as load() should have produced it, with -1 in place of 42. As keys sort
    // by signed number, this entry now precedes resource 0.
    r.presets.set(-1, 0, {7, 8});
    r.presets.set(0, 7, {-3, 4});
    r.presets.set(1, -2, {5, 6});
    r.presets.set(1, 5, {1, 2});
    zolib2::ByteArrayOutputStream original, again;
    r.presets.save(original);
    loaded.save(again);
    EXPECT_EQ(bytesOf(again), bytesOf(original));
}

TEST(PresetPosRecord, StaleNamesAndRepeatedKeys)
{
    PresetRecord r;
    zolib2::ByteArrayOutputStream stored;
    writeCount(stored, 3, 3 ^ qor::PresetPosContainer::CountCheckMask);
    // Neither "gone" nor "removed" exists in this scenario, so both resolve to -1 and share the
    // key (-1, 1). Three stored entries therefore give a table of two.
    writeEntry(stored, "gone", 1, 10, 10);
    writeEntry(stored, "chara", 1, 20, 20);
    writeEntry(stored, "removed", 1, 30, 30); // same key as "gone": the later one stays
    zolib2::MemoryInputStream in(stored.data(), stored.size());
    ASSERT_TRUE(r.presets.load(in));
    EXPECT_EQ(r.presets.size(), 2u);
    EXPECT_EQ(r.presets.get(-1, 1), (Point{30, 30}));
    EXPECT_EQ(r.presets.get(1, 1), (Point{20, 20}));

    zolib2::ByteArrayOutputStream empty;
    // The check value of an empty table is 0 ^ mask, which is the mask itself.
    writeCount(empty, 0, qor::PresetPosContainer::CountCheckMask);
    zolib2::MemoryInputStream emptyIn(empty.data(), empty.size());
    // An empty record is valid and clears the two entries loaded above.
    ASSERT_TRUE(r.presets.load(emptyIn));
    EXPECT_EQ(r.presets.size(), 0u);
}

TEST(PresetPosRecord, BrokenRecordsFailAndKeepTheTable)
{
    const std::uint32_t mask = qor::PresetPosContainer::CountCheckMask;
    // Count, check value and number of entries are independent, so a header can promise more than
    // follows.
    auto record = [&](std::uint32_t count, std::uint32_t check, int entries) {
        zolib2::ByteArrayOutputStream out;
        writeCount(out, count, check);
        for (int i = 0; i < entries; ++i)
            writeEntry(out, "bg", i, i, i);
        return bytesOf(out);
    };
    Bytes cutInName = record(1, 1 ^ mask, 1);
    // Keeps the 8 header bytes, the 4-byte length of the name and the first of the two letters of
    // "bg".
    cutInName.resize(8 + 4 + 1);
    // The header promises one entry, and all that follows is a name length one above the limit.
    Bytes longName = record(1, 1 ^ mask, 0);
    zolib2::ByteArrayOutputStream tooLong;
    zolib2::writeInt32(tooLong, zolib2::MaxSavedStringLength + 1);
    longName.insert(longName.end(), tooLong.data(), tooLong.data() + tooLong.size());
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Where the check value matches, as with the huge count, the header passes that test and the
    // record has to be rejected for another reason.
    const Case cases[] = {
        {"empty", {}},
        {"count only", {1, 0, 0, 0}},
        {"check value off", record(1, 1, 1)},
        {"check of another count", record(2, 1 ^ mask, 2)},
        {"fewer entries than counted", record(3, 3 ^ mask, 2)},
        {"huge count", record(0xFFFFFFF0u, 0xFFFFFFF0u ^ mask, 2)},
        {"cut inside a name", cutInName},
        {"name over the limit", longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresetRecord r;
        // This entry must survive unchanged, even where complete entries precede the fault: "fewer
        // entries than counted" holds two good ones that must not reach the table.
        r.presets.set(1, 3, {4, 5});
        zolib2::MemoryInputStream in(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(r.presets.load(in));
        EXPECT_EQ(r.presets.size(), 1u);
        EXPECT_EQ(r.presets.get(1, 3), (Point{4, 5}));
    }
}

} // namespace
} // namespace velto::test
