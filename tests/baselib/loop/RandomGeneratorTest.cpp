/*
 * Compares the generator's output with known values and with std::mt19937, whose sequence it must
 * reproduce. The state array and index together hold the position in the sequence, and special
 * index values mark a generator that was never seeded or is due to refill its state.
 */
#include "baselib/loop/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using zolib2::RandomGenerator;

TEST(RandomGenerator, KnownOutputsOfTheDefaultSeed)
{
    RandomGenerator seeded;
    seeded.seed(5489);
    RandomGenerator neverSeeded;
    EXPECT_EQ(neverSeeded.index, RandomGenerator::NeverSeeded);

    // Drawing without a seed must give the same sequence as seeding with 5489.
    std::uint32_t first[2] = {seeded.next(), neverSeeded.next()};
    EXPECT_EQ(first[0], 3499211612u);
    EXPECT_EQ(first[1], 3499211612u);
    std::uint32_t last[2] = {};
    for (int i = 2; i <= 10000; ++i) {
        last[0] = seeded.next();
        last[1] = neverSeeded.next();
    }
    EXPECT_EQ(last[0], 4123659995u);
    EXPECT_EQ(last[1], 4123659995u);
}

TEST(RandomGenerator, MatchesTheStandardEngine)
{
    for (std::uint32_t seed : {5489u, 4357u, 0u, 1u, 0xFFFFFFFFu, 0x12345678u}) {
        SCOPED_TRACE(seed);
        RandomGenerator ours;
        ours.seed(seed);
        // Seeding leaves the refill to the first draw. With 624 words of state, 3000 draws need
        // five refills.
        EXPECT_EQ(ours.index, RandomGenerator::Regenerate);
        std::mt19937 reference(seed);
        // Several regenerations of the state.
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ(ours.next(), reference()) << "output " << i;
    }
}

TEST(RandomGenerator, ReseedingRestartsTheSequence)
{
    RandomGenerator g;
    g.seed(4357);
    std::uint32_t first = g.next();
    for (int i = 0; i < 1000; ++i)
        g.next();
    g.seed(4357);
    EXPECT_EQ(g.next(), first);
}

TEST(RandomGenerator, CopiedStateContinuesTheSameSequence)
{
    // Copy points: never seeded, freshly seeded, mid-block, at a block end.
    for (int drawn : {-1, 0, 1, 300, 624, 1000}) {
        SCOPED_TRACE(drawn);
        RandomGenerator original;
        // A count of -1 skips the seeding, and the loop below then draws nothing.
        if (drawn >= 0)
            original.seed(4357);
        for (int i = 0; i < drawn; ++i)
            original.next();

        RandomGenerator restored;
        std::copy(std::begin(original.state), std::end(original.state), std::begin(restored.state));
        // Without the index, the copy would resume at the wrong place in the state.
        restored.index = original.index;
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ(restored.next(), original.next()) << "output " << i;
    }
}

} // namespace
