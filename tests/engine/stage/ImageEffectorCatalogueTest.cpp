// Every transition effect against a plain per-pixel model of what it draws,
// seen through the screen: only what the effect repaints reaches it.
#include "tests/engine/stage/ImageEffectorFixture.h"

#include "baselib/image/ImageBS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace effector_test;
using ll = long long;

// The engine's pictures as plain arrays, and the drawings of the catalogue
// written pixel by pixel.
struct Model {
    // W and H are the size of the engine's pictures, w and h the part of it that the plane covers.
    // Effects compute their geometry from w and h, while clipping uses W and H.
    Model(const Stage& stage)
        : W(stage.effector.getWork().width), H(stage.effector.getWork().height),
          w(std::min(stage.plane.getWidth(), W)), h(std::min(stage.plane.getHeight(), H)),
          work(size_t(W * H)), before(size_t(W * H)), after(size_t(W * H))
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                before[size_t(y * W + x)] = stage.captured(*stage.beforeImage, x, y);
                after[size_t(y * W + x)] = stage.captured(*stage.afterImage, x, y);
            }
        // Drawing starts from the old picture and accumulates from step to step, so one Model
        // serves one run of one effect.
        work = before;
    }

    // No bounds check here: callers clip first.
    std::uint32_t& at(std::vector<std::uint32_t>& picture, ll x, ll y) { return picture[size_t(y * W + x)]; }
    bool inside(ll x, ll y) const { return x >= 0 && y >= 0 && x < W && y < H; }

    // Rectangle (sx, sy, cw, ch) of picture drawn at (dx, dy), clipped to both pictures.
    void copy(std::vector<std::uint32_t>& picture, ll dx, ll dy, ll sx, ll sy, ll cw, ll ch)
    {
        // Walks the destination and maps each pixel back to its source, so an empty or negative
        // size draws nothing. With dx 19, sx 0 and cw 18, columns 19 to 36 take source columns 0
        // to 17.
        for (ll y = 0; y < H; ++y)
            for (ll x = 0; x < W; ++x) {
                const ll i = x - dx, j = y - dy;
                if (i >= 0 && j >= 0 && i < cw && j < ch && inside(sx + i, sy + j))
                    at(work, x, y) = at(picture, sx + i, sy + j);
            }
    }
    void reveal(ll x, ll y, ll cw, ll ch) { copy(after, x, y, x, y, cw, ch); }
    void fill(ll x0, ll y0, ll cw, ll ch)
    {
        for (ll y = std::max(y0, 0ll); y < std::min(y0 + ch, ll(H)); ++y)
            for (ll x = std::max(x0, 0ll); x < std::min(x0 + cw, ll(W)); ++x)
                at(work, x, y) = 0;
    }
    void black() { std::fill(work.begin(), work.end(), 0); }
    // Nearest neighbour: destination column i reads source column sx + i * sw / dw.
    void stretch(std::vector<std::uint32_t>& picture, ll dx, ll dy, ll dw, ll dh, ll sx, ll sy, ll sw, ll sh)
    {
        // An effect at position 0 asks for a size of 0; returning here leaves work as it was and
        // avoids dividing by dw or dh.
        if (dw < 1 || dh < 1 || sw < 1 || sh < 1)
            return;
        for (ll y = 0; y < H; ++y)
            for (ll x = 0; x < W; ++x) {
                const ll i = x - dx, j = y - dy;
                if (i >= 0 && j >= 0 && i < dw && j < dh)
                    at(work, x, y) = at(picture, sx + i * sw / dw, sy + j * sh / dh);
            }
    }
    void shiftRow(std::vector<std::uint32_t>& picture, ll y, ll o)
    {
        // A positive o moves the row right, a negative one left, and the columns it vacates keep
        // what work held. With w 37 and o -5, source columns 5 to 36 land on 0 to 31.
        if (o >= 0)
            copy(picture, o, y, 0, y, w - o, 1);
        else
            copy(picture, 0, y, -o, y, w + o, 1);
    }

    // The order of these members matters: they are initialised as declared, and w and h are
    // computed from W and H, as are the sizes of the pictures.
    const int W, H, w, h;
    // Row by row, W pixels to a row, each 0xRRGGBB as the fixture's pixel() returns it.
    std::vector<std::uint32_t> work, before, after;
    // The jitters' rows: MT19937 from its default seed, 15 bits.
    std::mt19937 random{5489};
};

bool stippleBit(std::uint32_t pattern, ll x, ll y)
{
    // The pattern is 4 rows of 8 pixels, highest bit first, repeated over the picture: bit 31 is
    // pixel (0, 0) and bit 0 is pixel (7, 3).
    return (pattern >> (31 - (8 * (y % 4) + x % 8))) & 1;
}

std::uint32_t mixPixels(std::uint32_t a, std::uint32_t b, int level)
{
    // b + (a - b) * level >> 8 per channel, the shift a floor.
    std::uint32_t out = 0;
    // Level 0 gives b exactly, but level 255 need not give a: 200 over 0 yields floor(199.2) =
    // 199, while 0 over 200 yields 200 + floor(-199.2) = 0. A truncating division would differ for
    // falling channels.
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF);
        out |= std::uint32_t(cb + int(std::floor((ca - cb) * level / 256.0))) << shift;
    }
    return out;
}

// One step of the catalogue's table into the model.
void modelStep(Model& m, int code, ll p, ll q, ll T, const zolib2::ImageBS* rule, int softness)
{
    // p is the position just reached, q the one before it, T the total and r what remains.
    // Products are taken before the division by T, and each division rounds down, so regrouping a
    // formula can move an edge by a pixel.
    const ll w = m.w, h = m.h, r = T - p;
    switch (code) {
    case 1:
    case 101: {
        static const std::uint32_t patterns[15] = {0x88000000, 0x2200,   0x22000000, 0x8800,     0x440000,
                                                   0x11,       0x110000, 0x44,       0x44000000, 0x1100,
                                                   0x11000000, 0x4400,   0x880000,   0x22,       0x220000};
        // Columns run from 1 to w, clipped to the picture: column 0 keeps the old picture until
        // the end, and column w is drawn in work although the plane does not show it.
        for (ll y = 0; y < h; ++y)
            for (ll x = 1; x < std::min(w + 1, ll(m.W)); ++x)
                if (stippleBit(patterns[p], x, y))
                    m.at(m.work, x, y) = m.at(m.after, x, y);
        break;
    }
    case 2:
    case 102:
        // One column of every 16 per step: step 3 uncovers columns 3, 19 and 35 of a plane 37
        // wide.
        for (ll x = p; x < w; x += 16)
            m.reveal(x, 0, 1, h);
        break;
    case 3:
    case 103:
        for (ll y = p; y < h; y += 16)
            m.reveal(0, y, w, 1);
        break;
    case 5:
    case 105:
    case 6:
    case 106: {
        const bool columns = code % 100 == 5;
        const ll size = columns ? w : h;
        ll even = size;
        std::vector<ll> lines;
        // An odd size gives its last line to step 0, and the two combs then share the even rest.
        // For 37, step 0 uncovers 36, 0 and 35, and step 1 uncovers 2 and 33.
        if (size % 2) {
            even = size - 1;
            if (p == 0)
                lines.push_back(size - 1);
        }
        lines.push_back(2 * p);
        lines.push_back(even - 1 - 2 * p);
        for (ll line : lines)
            columns ? m.reveal(line, 0, 1, h) : m.reveal(0, line, w, 1);
        break;
    }
    case 8:
    case 108: {
        auto& picture = code == 8 ? m.after : m.before;
        // Even rows enter from the left and odd rows from the right as d grows. For 108 the old
        // picture's rows leave over black the same way, with d shrinking from w.
        const ll d = (code == 8 ? p : r) * w / T;
        if (code == 108)
            m.black();
        for (ll y = 0; y < h; ++y)
            y % 2 ? m.copy(picture, w - d, y, 0, y, d, 1) : m.copy(picture, 0, y, w - d, y, d, 1);
        break;
    }
    case 9:
    case 109: {
        // The 8 by 8 cells are split into four square rings, each with 4 * side cells. Step 30
        // falls in ring 1 with k = 2, so it is on the top edge (e = 0) at j = 2, which is cell (3,
        // 1).
        const ll firsts[4] = {0, 28, 48, 60}, sides[4] = {7, 5, 3, 1};
        int ring = 3;
        while (p < firsts[ring])
            --ring;
        const ll side = sides[ring], k = p - firsts[ring], e = k / side, j = k % side;
        const ll cells[4][2] = {{ring + j, ring},
                                {ring + side, ring + j},
                                {ring + side - j, ring + side},
                                {ring, ring + side - j}};
        const ll cx = cells[e][0], cy = cells[e][1];
        // Each size is the difference of two rounded edges, so the cells meet without gaps: for w
        // 37 the first covers columns 0 to 3, the second 4 to 8.
        m.reveal(w * cx / 8, h * cy / 8, w * (cx + 1) / 8 - w * cx / 8, h * (cy + 1) / 8 - h * cy / 8);
        break;
    }
    case 10:
    case 11:
    case 12:
    case 13: {
        // Codes 10 and 12 draw the whole new picture at the growing size d x e, from the centre
        // and from the top-left corner; 11 and 13 stretch a growing part of it over the plane. At
        // half time a 37 x 23 plane gives 18 x 11, centred at (9, 6).
        const ll d = p * w / T, e = p * h / T;
        if (code == 10)
            m.stretch(m.after, (w - d) / 2, (h - e) / 2, d, e, 0, 0, w, h);
        else if (code == 11)
            m.stretch(m.after, 0, 0, w, h, (w - d) / 2, (h - e) / 2, d, e);
        else if (code == 12)
            m.stretch(m.after, 0, 0, d, e, 0, 0, w, h);
        else
            m.stretch(m.after, 0, 0, w, h, 0, 0, d, e);
        break;
    }
    case 14:
        // Codes 14 to 17 slide the new picture in over the old from the left, right, top and
        // bottom, in that order. Its far edge comes first: with 18 of 37 columns in, source
        // columns 19 to 36 lie at 0 to 17.
        m.copy(m.after, 0, 0, w - p * w / T, 0, p * w / T, h);
        break;
    case 15:
        m.copy(m.after, w - p * w / T, 0, 0, 0, p * w / T, h);
        break;
    case 16:
        m.copy(m.after, 0, 0, 0, h - p * h / T, w, p * h / T);
        break;
    case 17:
        m.copy(m.after, 0, h - p * h / T, 0, 0, w, p * h / T);
        break;
    case 18:
    case 19:
    case 20:
    case 118:
    case 119:
    case 120: {
        auto& picture = code < 100 ? m.after : m.before;
        // The halving comes after the division by T, and both halves use the same d. For w 37 that
        // is at most 18, so code 118 shows a black column 18 already at position 0.
        const ll t = code < 100 ? p : r, d = (t * w / T) / 2, e = (t * h / T) / 2;
        if (code > 100)
            m.black();
        if (code % 100 == 18) {
            m.copy(picture, 0, 0, w / 2 - d, 0, d, h);
            m.copy(picture, w - d, 0, w / 2, 0, d, h);
        } else if (code % 100 == 19) {
            m.copy(picture, 0, 0, 0, h / 2 - e, w, e);
            m.copy(picture, 0, h - e, 0, h / 2, w, e);
        } else {
            m.copy(picture, 0, 0, w / 2 - d, h / 2 - e, d, e);
            m.copy(picture, 0, h - e, w / 2 - d, h / 2, d, e);
            m.copy(picture, w - d, 0, w / 2, h / 2 - e, d, e);
            m.copy(picture, w - d, h - e, w / 2, h / 2, d, e);
        }
        break;
    }
    case 21:
    case 121: {
        // The reach k falls with the square of the remaining time for 21 and grows evenly for 121.
        // With w 37 and p 137 of 1000, r is 863: 37 * 863 / 1000 = 31, then 31 * 863 / 1000 = 26.
        const ll k = code == 21 ? (w * r / T) * r / T : p * w / T;
        // Leaves before the modulo by k, before clearing to black and before taking any random
        // number, so such a step changes neither work nor the sequence.
        if (k <= 0)
            break;
        if (code == 121)
            m.black();
        // One number per row, top to bottom, from a generator that carries on between steps: an
        // extra or missing draw would shift every later row. For k = 5 the offsets run from -2 to
        // 2.
        for (ll y = 0; y < h; ++y)
            m.shiftRow(code == 21 ? m.after : m.before, y, ll(m.random() >> 17) % k - k / 2);
        break;
    }
    case 22:
    case 122: {
        const ll k = code == 22 ? ((w * r / T) * r / T) / 2 : (p * w / T) / 2;
        if (k <= 0)
            break;
        if (code == 122)
            m.black();
        double phase = double(p) * (code == 22 ? 18.849555921 : 12.566370614) / double(T);
        // The phase grows by a fixed amount from row to row, and the conversion to ll cuts toward
        // zero, so the shift stays within -k to k.
        for (ll y = 0; y < h; ++y) {
            m.shiftRow(code == 22 ? m.after : m.before, y, ll(std::sin(phase) * double(k)));
            phase += 0.03490658503888889;
        }
        break;
    }
    case 23:
    case 123: {
        // A frame closing in from the edges: the top and bottom strips take the full width, the
        // side strips only the rows between. At half time on 37 x 23, d is 9 and e is 5, leaving
        // 13 rows for the sides.
        const ll d = (p * w / T) / 2, e = (p * h / T) / 2;
        m.reveal(0, 0, w, e);
        m.reveal(0, h - e, w, e);
        m.reveal(0, e, d, h - 2 * e);
        m.reveal(w - d, e, d, h - 2 * e);
        break;
    }
    case 24:
    case 124:
        m.reveal((w - p * w / T) / 2, (h - p * h / T) / 2, p * w / T, p * h / T);
        break;
    case 25:
    case 125:
        // Only the strip between the previous edge and the new one is drawn; the rest is already
        // in work, so q must be the position of the last step. Going from 137 to 500 of 1000 with
        // w 37 uncovers columns 5 to 17.
        m.reveal(q * w / T, 0, p * w / T - q * w / T, h);
        break;
    case 26:
    case 126:
        m.reveal(w - p * w / T, 0, p * w / T - q * w / T, h);
        break;
    case 27:
    case 127:
        m.reveal(0, q * h / T, w, p * h / T - q * h / T);
        break;
    case 28:
    case 128:
        m.reveal(0, h - p * h / T, w, p * h / T - q * h / T);
        break;
    case 33:
    case 133:
    case 34:
    case 134:
        // Sixteen columns, each 15 to the left of the last, so a column shows at step x / 16 + x %
        // 16: step 2 uncovers 32, 17 and 2. Code 34 mirrors this from the right edge.
        for (ll i = 0; i < 16; ++i) {
            const ll x = code % 100 == 33 ? 16 * p - 15 * i : w - 1 - 16 * p + 15 * i;
            if (x >= 0 && x < w)
                m.reveal(x, 0, 1, h);
        }
        break;
    case 35:
    case 135:
    case 36:
    case 136:
        for (ll i = 0; i < 16; ++i) {
            const ll y = code % 100 == 35 ? 16 * p - 15 * i : h - 1 - 16 * p + 15 * i;
            if (y >= 0 && y < h)
                m.reveal(0, y, w, 1);
        }
        break;
    case 110:
    case 111:
    case 112:
    case 113: {
        // The old picture's counterparts of 10 to 13, over black and with the remaining size. The
        // numbers cross over: 110 mirrors 11 and 111 mirrors 10, as 112 does 13 and 113 does 12.
        const ll d = r * w / T, e = r * h / T;
        m.black();
        if (code == 110)
            m.stretch(m.before, 0, 0, w, h, (w - d) / 2, (h - e) / 2, d, e);
        else if (code == 111)
            m.stretch(m.before, (w - d) / 2, (h - e) / 2, d, e, 0, 0, w, h);
        else if (code == 112)
            m.stretch(m.before, 0, 0, w, h, 0, 0, d, e);
        else
            m.stretch(m.before, 0, 0, d, e, 0, 0, w, h);
        break;
    }
    case 114:
    case 129:
        // From here to 117 the old picture leaves over black: to the right, left, bottom and top.
        // At position 0, r equals T and it still covers the plane.
        m.black();
        m.copy(m.before, w - r * w / T, 0, 0, 0, r * w / T, h);
        break;
    case 115:
    case 130:
        m.black();
        m.copy(m.before, 0, 0, w - r * w / T, 0, r * w / T, h);
        break;
    case 116:
    case 131:
        m.black();
        m.copy(m.before, 0, h - r * h / T, 0, 0, w, r * h / T);
        break;
    case 117:
    case 132:
        m.black();
        m.copy(m.before, 0, 0, 0, h - r * h / T, w, r * h / T);
        break;
    case 200:
    case 201: {
        // Position 0 shifts the new picture up or left by 16, later positions down or right. The
        // strip left free is blackened, for 23 rows and -16 rows 7 to 22, so nothing of the
        // previous step remains.
        const ll o = p == 0 ? -16 : 16;
        if (code == 200) {
            m.copy(m.after, 0, o, 0, 0, w, h);
            o < 0 ? m.fill(0, h + o, w, -o) : m.fill(0, 0, w, o);
        } else {
            m.copy(m.after, o, 0, 0, 0, w, h);
            o < 0 ? m.fill(w + o, 0, -o, h) : m.fill(0, 0, o, h);
        }
        break;
    }
    case 202: {
        const ll offsets[6][2] = {{-16, -16}, {16, 0}, {0, -16}, {-16, -16}, {-16, 0}, {0, -16}};
        // Clearing everything first replaces the strip fills above, since these offsets can free
        // two sides at once.
        m.black();
        m.copy(m.after, offsets[p][0], offsets[p][1], 0, 0, w, h);
        break;
    }
    case 203: {
        // The swing is 0 at the start and reaches 12 at half time. Even rows move right and odd
        // rows left, both copying w - a columns from column 0, so at 12 an odd row of 37 writes
        // only columns 0 to 12 and the others keep their content.
        const ll a = ll(std::sin(double(p) * 3.1415926535 / double(T)) * 12.0);
        for (ll y = 0; y < h; ++y)
            m.copy(m.after, y % 2 ? -a : a, y, 0, y, w - a, 1);
        break;
    }
    case 300: {
        // The level ramp of the rule, then a masked mix; beyond the rule, after.
        const ll high = (softness + 255) * p / T, low = high - softness;
        for (ll y = 0; y < h; ++y)
            for (ll x = 0; x < w; ++x) {
                if (x >= rule->width || y >= rule->height) {
                    m.at(m.work, x, y) = m.at(m.after, x, y);
                    continue;
                }
                // Only the first byte of the rule's pixel counts, and low values turn to the new
                // picture first, since level 0 selects it. With softness 40 at half time, high is
                // 147 and low 107, so 127 gives 20 * 255 / 40 = 127. Softness 0 makes low equal
                // high, so the dividing branch is not reached.
                const ll v = rule->pixelAddress(int(x), int(y))[0];
                const int level = v <= low ? 0 : v < high ? int((v - low) * 255 / (high - low)) : 255;
                m.at(m.work, x, y) = mixPixels(m.at(m.before, x, y), m.at(m.after, x, y), level);
            }
        break;
    }
    // Codes 4, 104 and 29 to 32 end here with work untouched; modelPaint computes their pixels
    // from before and after.
    default:
        break;
    }
}

// The picture a paint-time effect shows at (x, y); false for the others.
bool modelPaint(Model& m, int code, ll p, ll T, ll x, ll y, std::uint32_t& out)
{
    const ll w = m.w, h = m.h;
    switch (code) {
    case 4:
    case 104:
        // The weight of the new picture: position 500 of 1000 gives level 127, and 999 gives 254.
        out = mixPixels(m.at(m.after, x, y), m.at(m.before, x, y), int(p * 255 / T));
        return true;
    case 29:
    case 30:
    case 31:
    case 32: {
        // The old picture pushed out by the distance, the new one following it.
        const bool sideways = code < 31, forward = code == 29 || code == 31;
        // Codes 29 to 32 push right, left, down and up. For 29 with d = 18 on 37 columns, x = 20
        // shows old column 2, while x = 5 maps to -13, outside the old picture, and shows new
        // column 24.
        const ll d = sideways ? p * w / T : p * h / T, size = sideways ? w : h;
        const ll along = sideways ? x : y, shifted = forward ? along - d : along + d;
        const bool old = shifted >= 0 && shifted < size;
        const ll from = old ? shifted : forward ? shifted + size : shifted - size;
        out = sideways ? m.at(old ? m.before : m.after, from, y) : m.at(old ? m.before : m.after, x, from);
        return true;
    }
    default:
        return false;
    }
}

// Runs one effect through the stage and compares every shown frame with the model.
void checkEffect(Stage& stage, int code, int length, const std::vector<int>& positions,
                 std::shared_ptr<zolib2::ImageBS> rule = nullptr, int softness = 0)
{
    const std::string name = "effect " + std::to_string(code) + " of length " + std::to_string(length);
    stage.prepare(code, length, rule, softness);
    Model m(stage);
    const ll T = stage.effector.getTotal();
    // modelStep divides by T, and with no steps the loop below would compare nothing.
    ASSERT_GT(T, 0) << name;
    ll position = 0;
    // Step effects go one step at a time to their end; time-based ones to the given times.
    std::vector<int> steps = positions;
    // Position 0 is given outright and every -1 after it asks for one step more, so the run covers
    // 0 to T - 1.
    if (steps.empty())
        for (ll p = 0; p < T; ++p)
            steps.push_back(p == 0 ? 0 : -1);
    for (int pos : steps) {
        // Kept for the wipes, which draw only from the previous position to this one.
        const ll previous = position;
        position = pos < 0 ? position + 1 : pos;
        ASSERT_FALSE(stage.effector.advance(pos)) << name << " at " << position;
        stage.root.repaintDirty();
        modelStep(m, code, position, previous, T, rule.get(), softness);
        for (int y = 0; y < stage.plane.getHeight(); ++y)
            for (int x = 0; x < stage.plane.getWidth(); ++x) {
                // Plane pixels beyond the engine's pictures are expected black. Within them
                // modelPaint goes first, and work counts only where it returns false.
                std::uint32_t expected = 0;
                if (x < m.w && y < m.h && !modelPaint(m, code, position, T, x, y, expected))
                    expected = m.at(m.work, x, y);
                ASSERT_EQ(stage.shown(x, y), expected)
                    << name << " at " << position << ", pixel " << x << ", " << y;
            }
        ASSERT_TRUE(stage.outsideUntouched()) << name << " at " << position;
    }
    // The advance that reaches the total reports the end: one more step, or the total itself as a
    // time.
    ASSERT_TRUE(stage.effector.advance(positions.empty() ? -1 : int(T))) << name;
    // The children paint again from here on, and the fixture's child now holds the new picture, so
    // the screen must match it in full.
    stage.end();
    for (int y = 0; y < std::min(m.h, stage.plane.getHeight()); ++y)
        for (int x = 0; x < std::min(m.w, stage.plane.getWidth()); ++x)
            ASSERT_EQ(stage.shown(x, y), m.at(m.after, x, y)) << name << " at the end";
}

std::shared_ptr<zolib2::ImageBS> greyRule(int w, int h)
{
    // A fixed seed gives the same rule on every run. Only byte 0 of each pixel is filled, the one
    // the model reads.
    std::mt19937 random(3);
    std::shared_ptr<zolib2::ImageBS> rule = zolib2::ImageBS::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rule->pixelAddress(x, y)[0] = std::uint8_t(random());
    return rule;
}

// Effects counted in steps, run with length 0 and no positions. A code belongs either here or in
// timeCodes(), since a later test uses this list to choose how to run it.
const std::vector<int> stepCodes = {1,   2,   3,   5,   6,   9,   33,  34,  35,  36,  101, 102,
                                    103, 105, 106, 109, 133, 134, 135, 136, 200, 201, 202};

std::vector<int> timeCodes()
{
    // Adds both variants of 10 to 32. Code 300 is left out because it needs a rule, and has its
    // own tests.
    std::vector<int> codes = {4, 8, 104, 108, 203};
    for (int code = 10; code <= 32; ++code) {
        codes.push_back(code);
        codes.push_back(code + 100);
    }
    return codes;
}

TEST(ImageEffectorCatalogue, StepEffectsMatchTheModelAtEveryStep)
{
    // Odd sizes, not multiples of 8 or 16, at an offset in the window.
    for (int code : stepCodes) {
        Stage stage(40, 28, 3, 2, 37, 23);
        checkEffect(stage, code, 0, {});
    }
    // The combs' sweeps over even sizes.
    for (int code : {5, 6}) {
        Stage stage(40, 28, 3, 2, 36, 22);
        checkEffect(stage, code, 0, {});
    }
}

TEST(ImageEffectorCatalogue, TimeBasedEffectsMatchTheModel)
{
    for (int code : timeCodes()) {
        Stage stage(40, 28, 3, 2, 37, 23);
        // The uneven jumps exercise effects that draw only the difference, and 500 and 501 round
        // to the same edge (18 of 37 columns), where a wipe adds nothing.
        checkEffect(stage, code, 1000, {0, 1, 137, 500, 501, 777, 999});
    }
}

TEST(ImageEffectorCatalogue, RuleTransitionThresholdsTheRuleAndShowsAfterBeyondIt)
{
    // The rule is smaller than the plane; softness 0 is a hard threshold.
    for (int softness : {0, 40, 300}) {
        // Softness 300 is wider than the grey range: at position 500 low is -23 and high 277, so
        // every rule value lies on the ramp.
        Stage stage(40, 28, 3, 2, 37, 23);
        checkEffect(stage, 300, 1000, {0, 1, 250, 500, 998, 999}, greyRule(30, 20), softness);
    }
    Stage stage(40, 28, 3, 2, 37, 23);
    // Here the rule covers more than the plane, so no pixel falls beyond it.
    checkEffect(stage, 300, 1000, {0, 400, 999}, greyRule(40, 28), 16);
}

TEST(ImageEffectorCatalogue, LongTransitionsDrawWithoutOverflow)
{
    // Position times width exceeds 32 bits long before the end.
    const int longest = std::numeric_limits<int>::max();
    // The values span the whole int range, with the last one step short of the total, which
    // checkEffect then passes to end the effect.
    const std::vector<int> positions = {0, longest / 3, longest / 2 + 7, longest - 1};
    for (int code : timeCodes()) {
        Stage stage(40, 28, 3, 2, 37, 23);
        checkEffect(stage, code, longest, positions);
    }
    Stage stage(40, 28, 3, 2, 37, 23);
    checkEffect(stage, 300, longest, positions, greyRule(30, 20), 1000);
}

TEST(ImageEffectorCatalogue, PlaneLargerThanThePicturesDrawsWithinThem)
{
    for (int code : {2, 4, 9, 14, 25, 29, 33, 110, 200, 202}) {
        Stage stage(40, 28, 0, 0, 50, 34);
        // Step effects must be walked from 0 to their end, the others take times.
        if (std::find(stepCodes.begin(), stepCodes.end(), code) != stepCodes.end())
            checkEffect(stage, code, 0, {});
        else
            checkEffect(stage, code, 1000, {0, 333, 999});
    }
    Stage stage(40, 28, 0, 0, 50, 34);
    checkEffect(stage, 300, 1000, {0, 500}, greyRule(50, 34), 8);
}

// The order in which the step effects uncover the new picture, as their
// descriptions state it: the step from which each pixel shows after (a large
// number: only at the end).
TEST(ImageEffectorCatalogue, RevealEffectsUncoverEachPixelAtItsStep)
{
    // These need constant initialisers: some lambdas below use never without capturing it.
    const int w = 37, h = 23, never = 1000;
    // The spiral's cells, walked clockwise and inwards from the top-left corner.
    int cellStep[8][8];
    {
        bool seen[8][8] = {};
        int x = 0, y = 0, dx = 1, dy = 0;
        for (int step = 0; step < 64; ++step) {
            cellStep[y][x] = step;
            seen[y][x] = true;
            const int nx = x + dx, ny = y + dy;
            // Looks one cell ahead and turns at the border or at a visited cell; the range tests
            // come first so that seen is not read outside its bounds. Swapping and negating dx
            // turns (1, 0) into (0, 1), then (-1, 0).
            if (nx < 0 || nx > 7 || ny < 0 || ny > 7 || seen[ny][nx]) {
                std::swap(dx, dy);
                dx = -dx; // turn right
            }
            x += dx;
            y += dy;
        }
    }
    // Finds the cell of a pixel by walking the same rounded edges, size * c / 8: for size 37,
    // column 3 is in cell 0 and column 4 in cell 1.
    auto cellOf = [](int v, int size) {
        int c = 0;
        while (size * (c + 1) / 8 <= v)
            ++c;
        return c;
    };
    struct Case {
        int code;
        std::function<int(int, int)> stepOf;
    };
    const Case cases[] = {
        {2, [](int x, int) { return x % 16 < 15 ? x % 16 : never; }},
        {103, [](int, int y) { return y % 16 < 15 ? y % 16 : never; }},
        {33, [](int x, int) { return x / 16 + x % 16; }},
        {34, [&](int x, int) { return (w - 1 - x) / 16 + (w - 1 - x) % 16; }},
        {135, [](int, int y) { return y / 16 + y % 16; }},
        {36, [&](int, int y) { return (h - 1 - y) / 16 + (h - 1 - y) % 16; }},
        // Odd width: the last column first, then every second column from each side.
        {5,
         [&](int x, int) {
             // Even columns count from the left, odd ones from the right. For w 37 the last step
             // tested is 16, so columns 34 and 1, which come out at 17, show only at the end.
             const int step = x == w - 1 ? 0 : x % 2 == 0 ? x / 2 : (w - 2 - x) / 2;
             return step < (w - 1) / 2 - 1 ? step : never;
         }},
        {9, [&](int x, int y) { return cellStep[cellOf(y, h)][cellOf(x, w)]; }},
    };
    for (const Case& c : cases) {
        Stage stage(40, 28, 3, 2, w, h);
        stage.prepare(c.code, 0);
        const int total = stage.effector.getTotal();
        for (int p = 0; p < total; ++p) {
            ASSERT_FALSE(stage.effector.advance(p == 0 ? 0 : -1));
            stage.root.repaintDirty();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Compares with the fixture's pictures directly, without the model, so an
                    // ordering mistake shared by model and engine would still show.
                    const ImageBRGB& shows = c.stepOf(x, y) <= p ? *stage.afterImage : *stage.beforeImage;
                    ASSERT_EQ(stage.shown(x, y), pixel(shows, x, y))
                        << "effect " << c.code << " at " << p << ", pixel " << x << ", " << y;
                }
        }
    }
}

} // namespace
