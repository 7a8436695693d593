/*
 * Produces 32-bit numbers in blocks of 624: seed fills the state, regenerate renews it in place,
 * and next hands out one word per call with its bits mixed.
 */
#include "baselib/loop/RandomGenerator.h"

namespace zolib2 {
namespace {

constexpr int M = 397;
constexpr std::uint32_t MatrixA = 0x9908B0DF;
constexpr std::uint32_t UpperMask = 0x80000000;
constexpr std::uint32_t LowerMask = 0x7FFFFFFF;

} // namespace

void RandomGenerator::seed(std::uint32_t s)
{
    state[0] = s;
    for (int i = 1; i < StateSize; ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    index = Regenerate;
}

void RandomGenerator::regenerate()
{
    // Ascending order matters: from k = 227 on, (k + 397) % 624 wraps round to words already
    // renewed in this pass.
    for (int k = 0; k < StateSize; ++k) {
        std::uint32_t y = (state[k] & UpperMask) | (state[(k + 1) % StateSize] & LowerMask);
        state[k] = state[(k + M) % StateSize] ^ (y >> 1) ^ ((y & 1) ? MatrixA : 0);
    }
    index = 0;
}

std::uint32_t RandomGenerator::next()
{
    // NeverSeeded (625) passes this test too.
    if (index >= Regenerate) {
        if (index == NeverSeeded)
            seed(DefaultSeed);
        regenerate();
    }
    std::uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680;
    y ^= (y << 15) & 0xEFC60000;
    y ^= y >> 18;
    return y;
}

} // namespace zolib2
