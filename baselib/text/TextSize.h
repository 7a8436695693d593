// The width and height a glyph generator measures or draws, in target pixels.
#pragma once

namespace zolib2 {

struct TextSize {
    int width = 0;
    int height = 0;
    bool operator==(const TextSize&) const = default;
};

} // namespace zolib2
