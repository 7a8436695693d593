// A rectangle of the component tree: position and size in 32-bit signed
// integers; a width or height below 1 is empty.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zolib2 {

// Far beyond any screen, yet small enough that the sums of locations and
// bounds along a deep tree stay inside 32 bits. Geometry computed from
// outside values (scales, pivots, sizes) is clamped to it.
constexpr std::int32_t MaxCoordinate = 1 << 24;

inline std::int32_t clampCoordinate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -MaxCoordinate, MaxCoordinate));
}

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool isEmpty() const { return width < 1 || height < 1; }
    bool contains(std::int32_t px, std::int32_t py) const
    {
        return x <= px && px < x + width && y <= py && py < y + height;
    }
    bool containsRect(const Rect& r) const
    {
        return contains(r.x, r.y) && r.x + r.width >= x && r.x + r.width <= x + width &&
               r.y + r.height >= y && r.y + r.height <= y + height;
    }
    // May come out empty (zero or negative size).
    Rect intersect(const Rect& r) const
    {
        std::int32_t left = std::max(x, r.x), top = std::max(y, r.y);
        return Rect{left, top, std::min(x + width, r.x + r.width) - left,
                    std::min(y + height, r.y + r.height) - top};
    }
    // The bounding box of both, empty ones included.
    Rect unite(const Rect& r) const
    {
        std::int32_t left = std::min(x, r.x), top = std::min(y, r.y);
        return Rect{left, top, std::max(x + width, r.x + r.width) - left,
                    std::max(y + height, r.y + r.height) - top};
    }
    bool operator==(const Rect&) const = default;
};

} // namespace zolib2
