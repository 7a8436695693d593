// The script's random generator, saved with the game so that a loaded game
// continues the same sequence of numbers.
#pragma once

#include "baselib/loop/RandomGenerator.h"
#include "engine/script/ContextHolder.h"

#include <cstdint>

namespace qor {

class RandomGenerator : public ContextHolder {
public:
    static constexpr std::uint32_t InitialSeed = 4357;

    RandomGenerator() { generator_.seed(InitialSeed); }

    void seed(std::uint32_t s) { generator_.seed(s); }
    std::uint32_t next() { return generator_.next(); }

    // Record without a tag: the 624 state words, then the index, as held.
    // An index outside 0..625 fails the load and changes nothing.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

    const zolib2::RandomGenerator& getGenerator() const { return generator_; }

private:
    zolib2::RandomGenerator generator_;
};

} // namespace qor
