// Pixels for the archive tests: plain bitmaps with padded rows and sprites
// encoded from B, G, R, A pictures with transparent, opaque and translucent parts.
#pragma once

#include "tools/archives/SpriteEncoder.h"

#include <cstdint>
#include <random>
#include <vector>

namespace velto::test {

inline std::vector<std::uint8_t> randomBlock(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> b(n);
    for (auto& v : b)
        v = static_cast<std::uint8_t>(rng());
    return b;
}

// width x height B, G, R, A pixels: a transparent border, translucent
// stripes and opaque pixels, so every run kind appears.
inline std::vector<std::uint8_t> spritePicture(int width, int height, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> p(4 * static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p[4 * (static_cast<std::size_t>(y) * width + x)];
            px[0] = static_cast<std::uint8_t>(rng());
            px[1] = static_cast<std::uint8_t>(rng());
            px[2] = static_cast<std::uint8_t>(rng());
            bool edge = x < 2 || x >= width - 3 || y == 0;
            px[3] = edge ? 0 : (x / 3) % 2 ? static_cast<std::uint8_t>(1 + rng() % 254) : 255;
        }
    }
    return p;
}

} // namespace velto::test
