// The script's random generator and its saved record.
#include "engine/script/RandomGenerator.h"

#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/stream/StreamHelpers.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velto::test {
namespace {

// Checks a Mersenne Twister generator against std::mt19937 and puts its saved record through good
// and bad loads. A record has 2500 bytes: 624 state words of 4 bytes, then at byte 2496 a 4-byte
// index that tells how far the state is used up. A load has to take over both together, or, when
// the index is out of range, fail and leave the generator as it was.
std::vector<std::uint8_t> saved(qor::RandomGenerator& g)
{
    zolib2::ByteArrayOutputStream out;
    g.save(out);
    return {out.data(), out.data() + out.size()};
}

TEST(ScriptRandomGenerator, StartsAndResetsAtSeed4357)
{
    qor::RandomGenerator g;
    std::mt19937 reference(4357);
    // 1000 draws go past the 624 words of one state, so the step that renews the state is compared
    // as well.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(g.next(), reference());
    g.seed(1);
    EXPECT_TRUE(g.reset());
    EXPECT_EQ(g.next(), std::mt19937(4357)());
}

TEST(ScriptRandomGenerator, LoadedStateContinuesTheSequence)
{
    // Index 624 right after seeding; mid-state after some draws.
    for (int draws : {0, 1, 623, 624, 700}) {
        qor::RandomGenerator g;
        for (int i = 0; i < draws; ++i)
            g.next();
        std::vector<std::uint8_t> record = saved(g);
        ASSERT_EQ(record.size(), 2500u);

        qor::RandomGenerator loaded;
        // With another seed in place, matching draws can only come from the record.
        loaded.seed(99);
        zolib2::MemoryInputStream in(record.data(), record.size());
        ASSERT_TRUE(loaded.load(in));
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(saved(loaded), record);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(loaded.next(), g.next()) << draws;
    }
}

TEST(ScriptRandomGenerator, IndexOutsideTheStateFailsTheLoad)
{
    struct Case {
        std::int32_t index;
        bool loads;
    };
    const Case cases[] = {{0, true},    {624, true}, {625, true},
                          {626, false}, {-1, false}, {0x7FFFFFFF, false}};
    for (const Case& c : cases) {
        qor::RandomGenerator source;
        std::vector<std::uint8_t> record = saved(source);
        // Stores the index low byte first. The cast to unsigned makes the shifts plain for -1 too,
        // which becomes four bytes of 0xFF.
        for (int i = 0; i < 4; ++i)
            record[2496 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.index) >> (8 * i));
        qor::RandomGenerator g;
        // Seed 7 differs from the state in the record, so a load that fails halfway would show in
        // the comparison.
        g.seed(7);
        const std::vector<std::uint8_t> before = saved(g);
        zolib2::MemoryInputStream in(record.data(), record.size());
        EXPECT_EQ(g.load(in), c.loads) << c.index;
        if (!c.loads) {
            EXPECT_EQ(saved(g), before) << c.index;
        }
    }
    // A never-seeded state (625) draws as the reference default seed.
    qor::RandomGenerator g;
    std::vector<std::uint8_t> record = saved(g);
    // 625 is 0x271, so these two bytes become 0x71 and 0x02. The upper two are still zero from the
    // index 624 of a fresh generator.
    record[2496] = 625 & 0xFF;
    record[2497] = 625 >> 8;
    zolib2::MemoryInputStream in(record.data(), record.size());
    ASSERT_TRUE(g.load(in));
    EXPECT_EQ(g.next(), 3499211612u);
}

TEST(ScriptRandomGenerator, ShortRecordFails)
{
    qor::RandomGenerator g;
    std::vector<std::uint8_t> record = saved(g);
    // One byte short: the state words are complete and the index is cut.
    record.resize(2499);
    zolib2::MemoryInputStream in(record.data(), record.size());
    EXPECT_FALSE(g.load(in));
}

} // namespace
} // namespace velto::test
