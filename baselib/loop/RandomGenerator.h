// The 32-bit Mersenne Twister MT19937 as published. The script's random
// numbers come from one; its state is plain data, saved and restored whole
// so that a loaded game continues the same sequence.
#pragma once

#include <cstdint>

namespace zolib2 {

class RandomGenerator {
public:
    static constexpr int StateSize = 624;
    // index value: the state must be regenerated before the next output.
    static constexpr int Regenerate = StateSize;
    // index value: never seeded; the first output seeds with DefaultSeed.
    static constexpr int NeverSeeded = StateSize + 1;
    static constexpr std::uint32_t DefaultSeed = 5489;

    RandomGenerator() = default;
    virtual ~RandomGenerator() = default;

    void seed(std::uint32_t s);
    std::uint32_t next();

    // Saved and restored as they are held: the words, then the index.
    // Zeroed although unused before seeding, so that a saved never-seeded
    // generator writes the same bytes every time.
    std::uint32_t state[StateSize] = {};
    int index = NeverSeeded;

private:
    void regenerate();
};

} // namespace zolib2
