/*
 * Draws the demo's pictures by formula and packs them into archives. Each painter creates a
 * Canvas, blends pixels into it and ends with take(), which hands over the picture with its
 * origin. demoBackground() and demoSprite() pick the painter from an enum value, and
 * writeDemoArchives() walks those enums, so an entry's number in its archive is its enum value.
 * Nothing random is used, so the same stage size gives the same pictures.
 */
#include "tools/demo/DemoPictures.h"

#include "tools/archives/IarWriter.h"
#include "tools/archives/SpriteEncoder.h"
#include "tools/archives/ZpgWriter.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <algorithm>
#include <cmath>

namespace velto::tools {
namespace {

// Channels run from 0 to 255 but stay fractional until byte() rounds them, so mixing loses no
// precision.
struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t)
{
    // Callers rely on this clamp: in day() the sky reaches below the horizon where the hill line
    // dips, and y / horizon then passes 1.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint8_t byte(double v)
{
    // The limits are long because lround() returns long and clamp() needs one type. A value of
    // 157.5 becomes 158.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Owns a BGRA picture that starts fully transparent, as its bytes are all zero.
class Canvas {
public:
    Canvas(int width, int height)
        : picture_{width, height, 0, 0, std::vector<std::uint8_t>(4u * width * height)}
    {
    }

    // Paints `c` over the pixel with coverage `a` (0..1), straight alpha.
    void blend(int x, int y, Colour c, double a)
    {
        // Clipping here lets the painters draw past the edges freely. Returning on zero coverage
        // also keeps oa above zero for the division below.
        if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height || a <= 0)
            return;
        std::uint8_t* p = &picture_.bgra[4 * (static_cast<std::size_t>(y) * picture_.width + x)];
        // On an empty pixel da is 0, so oa equals a and the colour is stored undimmed. On an
        // opaque one oa is 1, and a coverage of 0.5 averages the old and new colours.
        const double da = p[3] / 255.0, oa = a + da * (1 - a);
        auto channel = [&](std::uint8_t d, double s) { return byte((s * a + d * da * (1 - a)) / oa); };
        p[0] = channel(p[0], c.b);
        p[1] = channel(p[1], c.g);
        p[2] = channel(p[2], c.r);
        p[3] = byte(oa * 255);
    }
    // A disc with an edge one pixel soft.
    void disc(double cx, double cy, double r, Colour c, double alpha = 1)
    {
        // The box reaches one pixel beyond the radius to take in the soft edge.
        for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
            for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                // Coverage is measured at the pixel's centre: with r = 4 it is 1 at distance 3.5,
                // one half at 4 and 0 at 4.5.
                blend(x, y, c, alpha * std::clamp(r - d + 0.5, 0.0, 1.0));
            }
    }
    void rect(int x0, int y0, int w, int h, Colour c, double alpha = 1)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                blend(x, y, c, alpha);
    }
    // Must be the last call on a canvas: the pixel vector is moved out, while blend() would still
    // index into it.
    DemoPicture take(int originX, int originY)
    {
        picture_.originX = originX;
        picture_.originY = originY;
        return std::move(picture_);
    }

private:
    DemoPicture picture_;
};

DemoPicture day(int w, int h)
{
    Canvas c(w, h);
    const double horizon = h * 0.62;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sky from deep blue to haze, then two rolling hills over the ground.
            Colour sky = mix({40, 90, 190}, {200, 225, 250}, y / horizon);
            const double far =
                horizon - h * 0.06 * std::sin(x * 0.011 + 1.3) - h * 0.03 * std::sin(x * 0.029);
            const double near = horizon + h * 0.08 + h * 0.05 * std::sin(x * 0.007 + 0.4);
            // The two hill lines can cross, but the middle case needs far <= y < near, so its
            // divisor is above zero. The near line stays above 0.75 h, which keeps h - near
            // positive too.
            Colour colour = y < far    ? sky
                            : y < near ? mix({90, 150, 90}, {60, 120, 70}, (y - far) / (near - far))
                                       : mix({70, 140, 60}, {40, 90, 40}, (y - near) / (h - near));
            c.blend(x, y, colour, 1);
        }
    c.disc(w * 0.78, h * 0.18, h * 0.07, {255, 245, 200});
    // Five overlapping discs, every second one slightly lower, form a cloud.
    for (int i = 0; i < 5; ++i)
        c.disc(w * (0.15 + 0.05 * i), h * 0.2 + (i % 2) * h * 0.02, h * 0.045, {250, 250, 255}, 0.9);
    return c.take(0, 0);
}

DemoPicture dusk(int w, int h)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.blend(x, y, mix({60, 30, 90}, {250, 140, 70}, double(y) / h), 1);
    // A skyline of towers with lit windows.
    int x = 0;
    // Each tower moves x on by at least 2, so the loop ends. The remainders vary the sizes in a
    // fixed way: at 800 by 600, tower 1 is 50 + 37 = 87 wide and 150 + 53 = 203 high. The + 1
    // keeps the width's divisor above zero; h / 4 has no such help, so h must be at least 4.
    for (int i = 0; x < w; ++i) {
        const int tw = w / 16 + (i * 37) % (w / 20 + 1);
        const int th = h / 4 + (i * 53) % (h / 4);
        c.rect(x, h - th, tw, th, {30, 25, 45});
        for (int wy = h - th + 8; wy + 6 < h; wy += 14)
            for (int wx = x + 6; wx + 5 < x + tw - 4; wx += 12)
                if ((wx * 7 + wy * 3 + i) % 5 < 2)
                    c.rect(wx, wy, 5, 6, {255, 210, 120});
        x += tw + 2;
    }
    return c.take(0, 0);
}

DemoPicture night(int w, int h)
{
    Canvas c(w, h);
    const double horizon = h * 0.7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Dividing by w fits the same stretch of the wave into any width, so the thumbnail
            // shows the same hill as the full picture.
            const double hill = horizon - h * 0.05 * std::sin(x * 9.0 / w + 0.8);
            c.blend(x, y, y < hill ? mix({5, 10, 35}, {30, 40, 90}, y / hill) : Colour{15, 30, 25}, 1);
        }
    // Stars on a fixed scatter, and a crescent moon: a disc with a sky-coloured bite.
    for (int i = 0; i < 60; ++i) {
        // Steps by a fraction of the size and wraps: stars 1 and 2 land at 0.618 w and 0.236 w.
        // The height wraps at 0.56 h, above the hill's highest point of 0.65 h.
        const double sx = std::fmod(i * 0.618034 * w, w), sy = std::fmod(i * 0.414214 * h, horizon * 0.8);
        c.disc(sx, sy, 0.6 + (i % 3) * 0.4, {255, 255, 240}, 0.7 + (i % 4) * 0.1);
    }
    c.disc(w * 0.25, h * 0.2, h * 0.08, {250, 240, 200});
    // The bite is one flat colour over a graded sky, so it takes the shade near the moon's height:
    // 0.2 h over a hill line of about 0.7 h is close to 0.28.
    c.disc(w * 0.25 + h * 0.035, h * 0.2 - h * 0.02, h * 0.07, mix({5, 10, 35}, {30, 40, 90}, 0.28));
    return c.take(0, 0);
}

DemoPicture figure(int stageHeight)
{
    const int h = stageHeight * 3 / 5, w = h * 5 / 9;
    Canvas c(w, h);
    // For a stage 600 high the figure is 200 by 360, the head's radius 40 and the neck at 92. The
    // head disc reaches down to 96 and so overlaps the body.
    const double head = w * 0.2, neck = head * 2.3;
    // Body: a shaded rounded shape; head and hair on top.
    for (int y = int(neck); y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t = (y - neck) / (h - neck);
            // The square root widens the shoulders quickly, from 0.22 w to at most 0.47 w on each
            // side, which stays inside the picture.
            const double half = w * (0.22 + 0.25 * std::sqrt(t));
            const double d = std::abs(x + 0.5 - w / 2.0);
            const double edge = std::clamp(half - d, 0.0, 1.0);
            c.blend(x, y, mix({80, 110, 200}, {40, 60, 140}, d / half), edge);
        }
    c.disc(w / 2.0, head * 1.4, head, {250, 220, 190});
    c.disc(w / 2.0, head * 1.1, head * 0.9, {90, 50, 30}, 0.85);
    // The origin is the middle of the bottom edge, so the figure is placed by where it stands; the
    // orb below is placed by its centre.
    return c.take(w / 2, h);
}

DemoPicture orb(int stageHeight)
{
    const int size = stageHeight / 5;
    Canvas c(size, size);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            // Opacity falls from 0.9 at the centre to 0 at the rim, so the edge needs no softening
            // of its own.
            if (d < 1)
                c.blend(x, y, mix({255, 255, 230}, {255, 180, 60}, d), (1 - d * d) * 0.9);
        }
    return c.take(size / 2, size / 2);
}

// A rounded translucent panel, its colour going from top to bottom.
DemoPicture roundedPanel(int w, int h, double radius, Colour top, Colour bottom, double alpha)
{
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded corners.
            const double dx = std::max({radius - x - 0.5, x + 0.5 - (w - radius), 0.0});
            const double dy = std::max({radius - y - 0.5, y + 0.5 - (h - radius), 0.0});
            // Away from the corners dx or dy is 0. With radius 12, the pixel at a straight edge is
            // 11.5 out and half covered, the next one is full, and the corner pixel at about 16.3
            // stays empty.
            const double inside = std::clamp(radius - std::hypot(dx, dy), 0.0, 1.0);
            c.blend(x, y, mix(top, bottom, double(y) / h), alpha * inside);
        }
    return c.take(0, 0);
}

DemoPicture panel(int stageWidth, int stageHeight)
{
    const int h = stageHeight / 10;
    return roundedPanel(stageWidth * 3 / 5, h, h / 4.0, {20, 30, 60}, {40, 50, 90}, 0.75);
}

DemoPicture messageWindow(int stageWidth, int stageHeight)
{
    // Takes its size from the shared rectangle, so the picture and the window's place on the stage
    // agree.
    const DemoRect r = demoMessageWindowRect(stageWidth, stageHeight);
    return roundedPanel(r.width, r.height, 12, {10, 20, 50}, {20, 30, 70}, 0.7);
}

// A small triangle pointing down.
DemoPicture waitMark(bool bright)
{
    const int size = 16;
    Canvas c(size, size);
    const Colour colour = bright ? Colour{255, 240, 190} : Colour{150, 140, 110};
    for (int y = 3; y < 13; ++y)
        for (int x = 0; x < size; ++x) {
            // The half width shrinks from 7 in row 3 to 0.7 in row 12, which makes the point.
            const double half = (13 - y) * 0.7;
            c.blend(x, y, colour, std::clamp(half - std::abs(x + 0.5 - size / 2.0) + 0.5, 0.0, 1.0));
        }
    return c.take(0, 0);
}

bool writeBackgrounds(const std::string& path, int width, int height)
{
    IarWriter archive;
    for (int i = 0; i < DemoBackgroundCount; ++i) {
        const DemoPicture p = demoBackground(static_cast<DemoBackground>(i), width, height);
        IarPicture entry;
        entry.flags = 0x1C;
        entry.compression = 1;
        entry.width = p.width;
        entry.height = p.height;
        entry.pitch = p.width * 3;
        // Copies B, G and R and drops alpha, which loses nothing because the backgrounds cover
        // every pixel at full opacity.
        for (std::size_t k = 0; k < p.bgra.size(); k += 4)
            entry.pixels.insert(entry.pixels.end(), p.bgra.begin() + std::ptrdiff_t(k),
                                p.bgra.begin() + std::ptrdiff_t(k + 3));
        archive.add(std::move(entry));
    }
    return writeBytes(path, archive.build());
}

} // namespace

DemoRect demoMessageWindowRect(int stageWidth, int stageHeight)
{
    const int height = stageHeight / 4;
    // A stage of 800 by 600 gives x 20, y 438, width 760 and height 150, with equal margins left
    // and right.
    return {stageWidth / 40, stageHeight - height - stageHeight / 50, stageWidth - stageWidth / 20, height};
}

DemoPicture demoBackground(DemoBackground which, int width, int height)
{
    switch (which) {
    case DemoDusk:
        return dusk(width, height);
    case DemoNight:
        return night(width, height);
    default:
        return day(width, height);
    }
}

DemoPicture demoSprite(DemoSprite which, int stageWidth, int stageHeight)
{
    switch (which) {
    case DemoOrb:
        return orb(stageHeight);
    case DemoPanel:
        return panel(stageWidth, stageHeight);
    case DemoMessageWindow:
        return messageWindow(stageWidth, stageHeight);
    case DemoWaitMark:
    case DemoWaitMarkDim:
        return waitMark(which == DemoWaitMark);
    default:
        return figure(stageHeight);
    }
}

bool writeDemoArchives(const std::string& folder, int stageWidth, int stageHeight)
{
    ZpgWriter sprites;
    for (int i = 0; i < DemoSpriteCount; ++i) {
        const DemoPicture p = demoSprite(static_cast<DemoSprite>(i), stageWidth, stageHeight);
        ZpgPicture entry;
        entry.compressed = true;
        entry.width = p.width;
        entry.height = p.height;
        entry.originX = p.originX;
        entry.originY = p.originY;
        entry.bytesPerPixel = 4;
        // The two panels fill their rectangles and are kept as plain rows of 4 bytes a pixel,
        // which need a pitch; the other sprites go through the sprite encoder. The pitch has 16
        // bits, so a panel may be at most 16383 pixels wide.
        if (i == DemoPanel || i == DemoMessageWindow) {
            entry.type = 6;
            entry.pitch = static_cast<std::uint16_t>(p.width * 4);
            entry.pixels = p.bgra;
        } else {
            entry.type = 5;
            entry.pixels = encodeSpriteARGB(p.width, p.height, p.bgra);
        }
        sprites.add(std::move(entry));
    }
    // Writing stops at the first failure, so the archives named later are then not written.
    return writeBackgrounds(folder + "/" + DemoBackgroundArchive, stageWidth, stageHeight) &&
           writeBackgrounds(folder + "/" + DemoThumbnailArchive, DemoThumbnailWidth, DemoThumbnailHeight) &&
           writeBytes(folder + "/" + DemoSpriteArchive, sprites.build());
}

} // namespace velto::tools
