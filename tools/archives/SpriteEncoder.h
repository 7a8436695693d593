// Turns plain B, G, R, A pixels into the two run-length sprite layouts that
// the archives store (row table of u32 offsets, then per row a u16 run count
// and the runs). Transparent pixels at the end of a row are left out.
#pragma once

#include <cstdint>
#include <vector>

namespace velto::tools {

// Runs of (u16 skip, u16 count, count B, G, R): alpha 0 is skipped, any
// other alpha is copied as opaque.
std::vector<std::uint8_t> encodeSpriteRGB(int width, int height, const std::vector<std::uint8_t>& bgra);

// Runs with one u16 code each: a skip (bit 15 clear) for alpha 0, opaque
// B, G, R pixels (bit 15) for alpha 255, translucent B, G, R, A pixels
// (bits 15 and 14) for the rest; at most 16383 pixels a run.
std::vector<std::uint8_t> encodeSpriteARGB(int width, int height, const std::vector<std::uint8_t>& bgra);

} // namespace velto::tools
