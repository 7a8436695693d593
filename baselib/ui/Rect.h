// A rectangle of the component tree: position and size in 32-bit signed
// integers; a width or height below 1 is empty. Edges are computed in 64
// bits, so a rectangle reaching past either end of the int range neither
// overflows nor wraps around.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zolib2 {

inline std::int32_t saturateToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

struct Rect;

// A rectangle in 64-bit coordinates: the component tree moves rectangles
// through its ancestors' locations and its old-minus-new deltas in it.
struct WideRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    WideRect() = default;
    WideRect(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
        : x(x), y(y), width(width), height(height)
    {
    }
    WideRect(const Rect& r);

    std::int64_t right() const { return x + width; }
    std::int64_t bottom() const { return y + height; }
    bool isEmpty() const { return width < 1 || height < 1; }
    bool contains(std::int64_t px, std::int64_t py) const
    {
        return x <= px && px < right() && y <= py && py < bottom();
    }
    bool containsRect(const WideRect& r) const
    {
        return contains(r.x, r.y) && r.right() >= x && r.right() <= right() && r.bottom() >= y &&
               r.bottom() <= bottom();
    }
    // Each starts before the other ends, on both axes.
    bool overlaps(const WideRect& r) const
    {
        return x < r.right() && r.x < right() && y < r.bottom() && r.y < bottom();
    }
    WideRect moved(std::int64_t dx, std::int64_t dy) const { return {x + dx, y + dy, width, height}; }
    WideRect intersect(const WideRect& r) const
    {
        std::int64_t left = std::max(x, r.x), top = std::max(y, r.y);
        return {left, top, std::min(right(), r.right()) - left, std::min(bottom(), r.bottom()) - top};
    }
    WideRect unite(const WideRect& r) const
    {
        std::int64_t left = std::min(x, r.x), top = std::min(y, r.y);
        return {left, top, std::max(right(), r.right()) - left, std::max(bottom(), r.bottom()) - top};
    }
    // The part that 32 bits hold: edges cut to the int range and, where the
    // size would still not fit, to the half range around 0, where every
    // screen lies. An empty rectangle stays empty.
    Rect narrow() const;
};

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

    std::int64_t right() const { return std::int64_t(x) + width; }
    std::int64_t bottom() const { return std::int64_t(y) + height; }
    bool isEmpty() const { return width < 1 || height < 1; }
    bool contains(std::int32_t px, std::int32_t py) const { return WideRect(*this).contains(px, py); }
    bool containsRect(const Rect& r) const { return WideRect(*this).containsRect(r); }
    // May come out empty (zero or negative size).
    Rect intersect(const Rect& r) const { return WideRect(*this).intersect(r).narrow(); }
    // The bounding box of both, empty ones included; cut as WideRect::narrow
    // cuts when it does not fit.
    Rect unite(const Rect& r) const { return WideRect(*this).unite(r).narrow(); }
    bool operator==(const Rect&) const = default;
};

inline WideRect::WideRect(const Rect& r) : x(r.x), y(r.y), width(r.width), height(r.height) {}

inline Rect WideRect::narrow() const
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    auto axis = [low, high](std::int64_t begin, std::int64_t end, std::int32_t& at, std::int32_t& size) {
        if (end <= begin) {
            // Empty: keep it empty without moving its start far.
            at = saturateToInt32(begin);
            size = saturateToInt32(std::max(end - begin, low));
            return;
        }
        begin = std::clamp(begin, low, high);
        end = std::clamp(end, low, high);
        if (end - begin > high) {
            begin = std::max(begin, low / 2);
            end = std::min(end, high / 2);
        }
        at = static_cast<std::int32_t>(begin);
        size = static_cast<std::int32_t>(end - begin);
    };
    Rect r;
    axis(x, right(), r.x, r.width);
    axis(y, bottom(), r.y, r.height);
    return r;
}

} // namespace zolib2
