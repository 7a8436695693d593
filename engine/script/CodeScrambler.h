// The scrambling of the scenario's code chunk. Shared by the reader and the
// scenario assembler, which must agree on the constants.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qor::codescramble {

constexpr std::uint8_t InitialKey = 0xA7;
constexpr std::uint8_t KeyStep = 0x3D;

// In place. The key advances by the scrambled byte and the step.
inline void unscramble(std::uint8_t* data, std::size_t size)
{
    std::uint8_t key = InitialKey;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t stored = data[i];
        data[i] = stored ^ key;
        key = std::uint8_t(key + stored + KeyStep);
    }
}

inline void scramble(std::uint8_t* data, std::size_t size)
{
    std::uint8_t key = InitialKey;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t stored = data[i] ^ key;
        data[i] = stored;
        key = std::uint8_t(key + stored + KeyStep);
    }
}

} // namespace qor::codescramble
