// Small pictures of every layout the archives hold, for seed corpora, the
// benchmarks and the demo: bitmaps with padded rows and encoded sprites.
#pragma once

#include <cstdint>
#include <vector>

namespace velto::tools {

// width x height B, G, R, A pixels: bands, a gradient, a transparent border
// and translucent stripes, so every sprite run kind appears.
std::vector<std::uint8_t> samplePixelsBGRA(int width, int height);

// The same picture as rows of `bytesPerPixel` (1, 3 or 4) bytes, `pitch` apart.
std::vector<std::uint8_t> sampleBitmap(int width, int height, int bytesPerPixel, int pitch);

} // namespace velto::tools
