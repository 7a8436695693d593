/*
 * Draws the icon from shapes laid out in a unit square, so one geometry serves every size.
 * drawAppIcon tests sample points with inTile and inV and turns the counts into color and alpha;
 * installAppIcons registers the results by name.
 */
#include "game/app/AppIcons.h"

#include "baselib/app/IconResources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velto {
namespace {

struct Point {
    double x, y;
};

double distanceToSegment(Point p, Point a, Point b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    // t is the place along the segment of the point nearest to p, 0 at a and 1 at b. The clamp
    // makes points past an end measure to that end. a and b must differ, or this divides by zero.
    double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Inside the tile: a square of side 1 with corners rounded by `radius`.
bool inTile(Point p, double radius)
{
    // The nearest point of the inner square. Only near a corner do both coordinates get clamped,
    // which is what rounds it.
    double cx = std::clamp(p.x, radius, 1.0 - radius);
    double cy = std::clamp(p.y, radius, 1.0 - radius);
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= radius * radius;
}

bool inV(Point p)
{
    // y grows downward, so the foot of the letter has the larger y.
    constexpr Point left{0.26, 0.26}, bottom{0.5, 0.76}, right{0.74, 0.26};
    constexpr double halfWidth = 0.085;
    return distanceToSegment(p, left, bottom) <= halfWidth ||
           distanceToSegment(p, bottom, right) <= halfWidth;
}

std::uint32_t mix(std::uint32_t from, std::uint32_t to, double t)
{
    // The top byte stays 0, which lets the caller put alpha there. t has to lie within 0 and 1 to
    // keep a channel in its 8 bits.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(std::lround(a + (b - a) * t)) << shift;
    }
    return out;
}

} // namespace

std::shared_ptr<zolib2::platform::IconPicture> drawAppIcon(int size)
{
    auto icon = std::make_shared<zolib2::platform::IconPicture>();
    icon->width = size;
    icon->height = size;
    icon->pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    // Each pixel averages 4 x 4 samples, so the edges are smooth at 16 pixels too.
    constexpr int samples = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int tile = 0, letter = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    Point p{(x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size};
                    if (inTile(p, 0.22)) {
                        ++tile;
                        letter += inV(p) ? 1 : 0;
                    }
                }
            }
            if (tile == 0)
                continue;
            double depth = (y + 0.5) / size;
            std::uint32_t background = mix(0x2B3A8C, 0x7A2E9C, depth);
            // Dividing by tile, not by all 16 samples, keeps the tile's edge from darkening;
            // coverage goes into alpha alone. With 8 samples in the tile and 2 in the letter, the
            // color is a quarter white and alpha is 255 * 8 / 16 = 127.
            std::uint32_t rgb = mix(background, 0xFFFFFF, static_cast<double>(letter) / tile);
            auto alpha = static_cast<std::uint32_t>(255 * tile / (samples * samples));
            icon->pixels[static_cast<std::size_t>(y * size + x)] = alpha << 24 | rgb;
        }
    }
    return icon;
}

void installAppIcons()
{
    zolib2::addIconResource(AppIconName, drawAppIcon(32));
    zolib2::addIconResource(AppSmallIconName, drawAppIcon(16));
}

} // namespace velto
