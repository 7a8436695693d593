/*
 * Draws the numbered pictures of the system screens in code and packs them into an iar archive.
 * buildSystemImageArchive passes one Builder through the drawing functions, which draw on Canvas
 * objects and hand them to Builder::add under fixed indexes. The builder keeps the pictures by
 * index, and build writes them out in index order, so a picture's place in the archive is its
 * index. Each index from 0 to LastIndex has to be drawn exactly once: a second drawing throws in
 * add, and a gap throws in build.
 */
#include "tools/screens/SystemImageArchive.h"

#include "tools/archives/IarWriter.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velto::tools {

namespace systemLayout {

// Gives the place of a radio button from the index of the first of its five pictures. The three
// columns start at x 190, 300 and 410. Index 40 is left out: that toggle is drawn in settings()
// without a fixed place.
SystemImageRect settingsRadio(int baseIndex)
{
    switch (baseIndex) {
    case 5:
        return {190, 60, 96, 24};
    case 10:
        return {300, 60, 96, 24};
    case 15:
        return {190, 96, 96, 24};
    case 20:
        return {300, 96, 96, 24};
    case 25:
        return {190, 186, 96, 24};
    case 30:
        return {300, 186, 96, 24};
    case 35:
        return {410, 186, 96, 24};
    case 45:
        return {190, 412, 96, 24};
    case 50:
        return {300, 412, 96, 24};
    default:
        throw std::invalid_argument("no radio button at index " + std::to_string(baseIndex));
    }
}

SystemImageRect albumPage(int k)
{
    // Page 0 starts at x 40 and page 9 at 328; the step of 32 leaves 4 pixels between buttons 28
    // wide.
    return {40 + 32 * k, 448, 28, 24};
}

SystemImageRect albumBarButton(int j)
{
    return {8 + 42 * j, 5, 36, 30};
}

} // namespace systemLayout

namespace {

using namespace systemLayout;

// 0xAARRGGBB.
using Colour = std::uint32_t;

constexpr Colour opaque(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// Each channel moved toward white (amount > 0) or black (amount < 0), in 256ths.
Colour shade(Colour c, int amount)
{
    // Alpha passes through untouched, so shading a base colour without alpha gives one that still
    // needs opaque().
    Colour out = c & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        int v = static_cast<int>((c >> shift) & 0xFF);
        // For a channel of 80, an amount of 120 gives 80 + 175 * 120 / 256 = 162 and -120 gives 80
        // - 37 = 43, as the division drops the fraction.
        v = amount >= 0 ? v + (255 - v) * amount / 256 : v + v * amount / 256;
        out |= static_cast<Colour>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

// 5 x 7 glyphs, one byte per row, bit 4 the leftmost pixel.
const std::map<char, std::array<std::uint8_t, 7>>& font()
{
    // Built on the first call and shared by later ones. Only digits, capitals and a few signs are
    // present; Canvas::text leaves a gap for other characters. As an example, 0x11 lights the two
    // outer columns and 0x0E the three between them.
    static const std::map<char, std::array<std::uint8_t, 7>> glyphs = {
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
        {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
        {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
        {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    return glyphs;
}

// A picture being drawn, B, G, R, A bytes per pixel, rows top down.
class Canvas {
public:
    Canvas(int width, int height, Colour fill) : width_(width), height_(height)
    {
        pixels_.resize(4 * static_cast<std::size_t>(width) * height);
        this->fill(0, 0, width, height, fill);
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // Pixels outside the canvas are dropped, so the shapes and text below may run over an edge.
    // The colour replaces the old pixel together with its alpha; nothing is blended.
    void set(int x, int y, Colour c)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        std::uint8_t* p = &pixels_[4 * (static_cast<std::size_t>(y) * width_ + x)];
        p[0] = static_cast<std::uint8_t>(c);
        p[1] = static_cast<std::uint8_t>(c >> 8);
        p[2] = static_cast<std::uint8_t>(c >> 16);
        p[3] = static_cast<std::uint8_t>(c >> 24);
    }
    void fill(int x, int y, int w, int h, Colour c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                set(i, j, c);
    }
    void outline(int x, int y, int w, int h, Colour c, int thickness = 1)
    {
        fill(x, y, w, thickness, c);
        fill(x, y + h - thickness, w, thickness, c);
        fill(x, y, thickness, h, c);
        fill(x + w - thickness, y, thickness, h, c);
    }
    // Raised (lit top-left) or sunken.
    void bevel(int x, int y, int w, int h, Colour face, bool sunken)
    {
        fill(x, y, w, h, face);
        Colour light = shade(face, 120), dark = shade(face, -120);
        fill(x, y, w, 1, sunken ? dark : light);
        fill(x, y, 1, h, sunken ? dark : light);
        // Drawn after the top and left lines, so the top-right and bottom-left corners take the
        // colour of the lower and right edges.
        fill(x, y + h - 1, w, 1, sunken ? light : dark);
        fill(x + w - 1, y, 1, h, sunken ? light : dark);
    }
    // Top to bottom from one colour to the other.
    void gradient(int x, int y, int w, int h, Colour top, Colour bottom)
    {
        for (int j = 0; j < h; ++j) {
            Colour c = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int a = static_cast<int>((top >> shift) & 0xFF),
                    b = static_cast<int>((bottom >> shift) & 0xFF);
                // The last row, j = h - 1, is exactly the bottom colour. The max avoids a division
                // by zero for a single row. Alpha is blended like the other channels.
                c |= static_cast<Colour>(a + (b - a) * j / std::max(h - 1, 1)) << shift;
            }
            fill(x, y + j, w, 1, c);
        }
    }
    // Each character advances 6 pixels, 5 for the glyph and 1 for the gap, and the gap after the
    // last one is taken off: CLOSE at scale 2 is 5 * 12 - 2 = 58 wide.
    static int textWidth(std::string_view text, int scale)
    {
        return static_cast<int>(text.size()) * 6 * scale - scale;
    }
    void text(int x, int y, std::string_view text, Colour c, int scale = 1)
    {
        for (char ch : text) {
            auto glyph = font().find(ch);
            if (glyph != font().end())
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (glyph->second[row] & (0x10 >> col))
                            fill(x + col * scale, y + row * scale, scale, scale, c);
            x += 6 * scale;
        }
    }
    // For CLOSE at scale 2 in a box of 96 x 24 the text starts 19 pixels in and 5 down. Text wider
    // than its box starts left of it and is cut only at the canvas edge.
    void centredText(int x, int y, int w, int h, std::string_view s, Colour c, int scale = 1)
    {
        text(x + (w - textWidth(s, scale)) / 2, y + (h - 7 * scale) / 2, s, c, scale);
    }
    // The index in the top-left corner, so a picture on the screen tells
    // where it came from.
    void stamp(int index, Colour c) { text(2, 2, std::to_string(index), c); }

    // Stored 32-bit or 24-bit, its top-left at (left, top) when drawn with
    // the hotspot at the origin.
    IarPicture picture(bool alpha, int left, int top, bool compress) const
    {
        IarPicture p;
        p.flags = alpha ? 0x3C : 0x1C;
        p.compression = compress ? 1 : 0;
        p.width = width_;
        p.height = height_;
        // The hotspot is counted from the picture's top left, hence the minus: a button placed at
        // (190, 60) gets the origin (-190, -60).
        p.originX = -left;
        p.originY = -top;
        int bpp = alpha ? 4 : 3;
        // Rows are rounded up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes and are
        // stored in 16. The padding stays 0 from the assign below.
        p.pitch = (width_ * bpp + 3) / 4 * 4;
        p.pixels.assign(static_cast<std::size_t>(p.pitch) * height_, 0);
        // With 3 bytes a pixel the inner loop stops before alpha, so a 24-bit picture loses it.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                for (int k = 0; k < bpp; ++k)
                    p.pixels[static_cast<std::size_t>(y) * p.pitch + x * bpp + k] =
                        pixels_[4 * (static_cast<std::size_t>(y) * width_ + x) + k];
        return p;
    }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

// The faces a control can show. In button(), Pressed and On get the same sunken face and differ
// only in the filled mark box.
enum class State { Normal, Rollover, Pressed, RolloverOn, On, Disabled };

// Collects finished pictures by index. Because add copies the canvas into an archive picture,
// drawing has to be finished before the canvas is added.
class Builder {
public:
    explicit Builder(bool compress) : compress_(compress) {}

    void add(int index, const Canvas& canvas, bool alpha, int left = 0, int top = 0)
    {
        // The range is tested first, so an index out of range does not reach the map. emplace
        // reports false when the index is already there, and the first picture is kept.
        if (index < 0 || index > LastIndex ||
            !pictures_.emplace(index, canvas.picture(alpha, left, top, compress_)).second)
            throw std::logic_error("system picture " + std::to_string(index) +
                                   " drawn twice or out of range");
    }
    // A small picture for an index a screen loads and never draws.
    void spare(int index)
    {
        Canvas c(8, 8, opaque(0x808080));
        c.outline(0, 0, 8, 8, opaque(0x000000));
        add(index, c, false);
    }
    // A button face with a label: raised, lit when the pointer is on it,
    // sunken when pressed or on, grey when disabled.
    // With a mark, a small box at the left is filled while on (radio and
    // toggle buttons).
    void button(int index, SystemImageRect r, std::string_view label, State state, Colour face,
                bool placed = true, bool mark = false)
    {
        Canvas c(r.width, r.height, 0);
        Colour f = face;
        bool sunken = false;
        switch (state) {
        case State::Normal:
            break;
        case State::Rollover:
            f = shade(face, 80);
            break;
        case State::Pressed:
        case State::On:
            f = shade(face, -60);
            sunken = true;
            break;
        case State::RolloverOn:
            f = shade(face, 40);
            sunken = true;
            break;
        case State::Disabled:
            f = opaque(0x707070);
            break;
        }
        c.bevel(0, 0, r.width, r.height, f, sunken);
        int shift = sunken ? 1 : 0;
        Colour ink = state == State::Disabled ? opaque(0xA0A0A0) : opaque(0xFFFFFF);
        int textLeft = shift;
        if (mark) {
            bool on = state == State::On || state == State::RolloverOn;
            int boxTop = (r.height - 10) / 2;
            c.outline(4, boxTop, 10, 10, ink);
            if (on)
                c.fill(6, boxTop + 2, 6, 6, opaque(0xFFE060));
            // Skips the box, which ends at 4 + 10 = 14, so that the label is centred in the rest:
            // 82 pixels of a button 96 wide.
            textLeft += 14;
        }
        c.centredText(textLeft, shift, r.width - (textLeft - shift), r.height, label, ink,
                      r.height >= 24 ? 2 : 1);
        // An unplaced button keeps its hotspot at its top left, so its position is left to
        // whatever draws it.
        add(index, c, true, placed ? r.x : 0, placed ? r.y : 0);
    }
    // normal, rollover, pressed from `first`.
    void pushButton(int first, SystemImageRect r, std::string_view label, Colour face, bool placed = true)
    {
        button(first, r, label, State::Normal, face, placed);
        button(first + 1, r, label, State::Rollover, face, placed);
        button(first + 2, r, label, State::Pressed, face, placed);
    }
    // A screen background with a title bar and a stamped index.
    Canvas background(int index, int width, int height, Colour base, std::string_view title)
    {
        // The canvas is returned and not added: the caller draws more on it and then adds it
        // itself. The index is only printed here.
        Canvas c(width, height, opaque(base));
        c.gradient(0, 0, width, height, opaque(shade(base, 40)), opaque(shade(base, -80)));
        c.outline(0, 0, width, height, opaque(shade(base, 140)), 2);
        c.text(8, 8, title, opaque(0xFFFFFF), 2);
        c.text(width - 30, height - 12, std::to_string(index), opaque(shade(base, 160)));
        return c;
    }

    std::vector<std::uint8_t> build(const std::set<int>& broken) const
    {
        IarWriter writer;
        // Goes by index and not by map entry, so that a gap is noticed and the archive position
        // matches the index.
        for (int i = 0; i <= LastIndex; ++i) {
            auto found = pictures_.find(i);
            if (found == pictures_.end())
                throw std::logic_error("system picture " + std::to_string(i) + " was never drawn");
            IarPicture p = found->second;
            if (broken.count(i))
                p.flags = 0; // a layout no reader knows
            writer.add(std::move(p));
        }
        return writer.build();
    }

private:
    bool compress_;
    std::map<int, IarPicture> pictures_;
};

// The five pictures of a radio or toggle button from `first`: normal,
// rollover, rollover while on, on, disabled.
void choiceButton(Builder& b, int first, SystemImageRect r, std::string_view label, Colour face, bool placed)
{
    const State states[] = {State::Normal, State::Rollover, State::RolloverOn, State::On, State::Disabled};
    for (int i = 0; i < 5; ++i)
        b.button(first + i, r, label, states[i], face, placed, true);
}

// Fills indexes 0 to 79: background 1, close button 2 to 4, nine radio buttons and a toggle from 5
// to 54, knob 55 to 59, and hints 60 to 78. Indexes 0 and 79 are spares.
void settings(Builder& b)
{
    constexpr Colour base = 0x2C4A78;
    b.spare(0);
    Canvas bg = b.background(1, ScreenWidth, ScreenHeight, base, "SETTINGS");
    const std::pair<int, const char*> labels[] = {{66, "SCREEN"}, {102, "EFFECT"}, {138, "SPEED"},
                                                  {192, "SKIP"},  {215, "AUTO"},   {274, "AUDIO"},
                                                  {380, "MORE"},  {418, "SAVE"}};
    for (const auto& [y, text] : labels)
        bg.text(40, y, text, opaque(0xE0E8FF), 2);
    bg.bevel(129, 160, 448, 22, opaque(0x101828), true);
    // Knob tracks: message speed and auto-click wait, then four volumes.
    for (int y : {142, 219})
        bg.bevel(287 - 2, y - 2, 224 + 4, 5, opaque(0x101828), true);
    // The groove is 5 rows high and centred on y, reaching from y - 2 to y + 2, and 2 pixels
    // longer than the track at each end.
    for (int y : {274, 301, 327, 354})
        bg.bevel(223 - 2, y - 2, 278 + 4, 5, opaque(0x101828), true);
    b.add(1, bg, false);
    b.pushButton(2, settingsClose, "CLOSE", opaque(0x405A90));

    const std::pair<int, const char*> radios[] = {{5, "WINDOW"}, {10, "FULL"},  {15, "ON"},
                                                  {20, "OFF"},   {25, "READ"},  {30, "ALL"},
                                                  {35, "NONE"},  {45, "QUICK"}, {50, "SLOTS"}};
    for (const auto& [first, label] : radios)
        choiceButton(b, first, settingsRadio(first), label, opaque(0x3D6AA8), true);
    choiceButton(b, 40, {0, 0, settingsToggleWidth, settingsToggleHeight}, "", opaque(0x3D6AA8), false);

    // Unlike choiceButton, the fourth face is Pressed and not On. It shares its colour with
    // RolloverOn and is the only sunken one.
    const State knobStates[] = {State::Normal, State::Rollover, State::RolloverOn, State::Pressed,
                                State::Disabled};
    for (int i = 0; i < 5; ++i) {
        Canvas knob(settingsKnobWidth, settingsKnobHeight, 0);
        Colour face = knobStates[i] == State::Disabled   ? opaque(0x707070)
                      : knobStates[i] == State::Normal   ? opaque(0xD0D8E8)
                      : knobStates[i] == State::Rollover ? opaque(0xFFFFFF)
                                                         : opaque(0xF0C040);
        knob.bevel(0, 0, settingsKnobWidth, settingsKnobHeight, face, knobStates[i] == State::Pressed);
        // The hotspot is the centre of the knob's top part, on the track.
        b.add(55 + i, knob, true, -settingsKnobWidth / 2, -6);
    }
    for (int i = 60; i <= 78; ++i) {
        Canvas hint(settingsHint.width, settingsHint.height, opaque(0x101828));
        hint.outline(0, 0, settingsHint.width, settingsHint.height, opaque(0x8090C0));
        hint.text(10, 9, "HINT " + std::to_string(i), opaque(0xFFFFFF), 2);
        b.add(i, hint, false, settingsHint.x, settingsHint.y);
    }
    b.spare(79);
}

// Fills indexes 80 to 98: background 81, three placed push buttons from 82 to 90, the voice button
// 91 to 93, knob parts 94 to 96 and the mark 97, between spares 80 and 98.
void history(Builder& b)
{
    constexpr Colour base = 0x2E5A3C;
    b.spare(80);
    Canvas bg = b.background(81, ScreenWidth, ScreenHeight, base, "HISTORY");
    // Light, under the history's black text.
    bg.bevel(72 - 2, 56 - 2, 512 + 4, 354 + 4, opaque(0xE4ECD8), true);
    bg.bevel(608, 74, 14, 301, opaque(0x0C1810), true);
    b.add(81, bg, false);
    b.pushButton(82, historyClose, "CLOSE", opaque(0x3E7A50));
    b.pushButton(85, historyOlder, "<", opaque(0x3E7A50));
    b.pushButton(88, historyNewer, ">", opaque(0x3E7A50));
    b.pushButton(91, {0, 0, historyVoiceWidth, historyVoiceHeight}, "V", opaque(0x5A9A60), false);
    // The knob comes in three parts of equal height: the first has a light line on its top row,
    // the last on its bottom row, and the middle one has none.
    for (int i = 0; i < 3; ++i) {
        Canvas part(historyKnobWidth, historyKnobCap, opaque(0xC0E0C8));
        if (i != 1)
            part.fill(0, i == 0 ? 0 : historyKnobCap - 1, historyKnobWidth, 1, opaque(0xFFFFFF));
        b.add(94 + i, part, false);
    }
    Canvas mark(historyMarkWidth, historyMarkHeight, 0);
    mark.fill(3, 6, 6, 8, opaque(0xF0D060));
    b.add(97, mark, true);
    b.spare(98);
}

// Fills nine indexes from first: a spare, the background, three for CANCEL, three for OK and a
// last spare. With first at 99 that is 99 to 107, and the second window follows at 108.
void confirmation(Builder& b, int first, bool save)
{
    // Light, under the window's dark text colours.
    const Colour base = save ? 0xD8CCC0 : 0xC8CCDC;
    b.spare(first);
    // The title is empty because background() would write it in white; the heading goes to the
    // bottom left instead, in a dark shade that shows on the light base.
    Canvas bg = b.background(first + 1, confirmWidth, confirmHeight, base, "");
    bg.text(8, confirmHeight - 14, save ? "SAVE" : "LOAD", opaque(shade(base, -160)));
    // Thumbnail box and the three summary lines.
    bg.bevel(18 - 2, 40 - 2, 256 + 4, 192 + 4, opaque(0x101010), true);
    for (int y : {244, 270, 296})
        bg.fill(18, y + 20, 264, 1, opaque(shade(base, -60)));
    b.add(first + 1, bg, false);
    const Colour face = opaque(save ? 0x9A6A50 : 0x50609A);
    b.pushButton(first + 2, confirmCancel, "CANCEL", face);
    b.pushButton(first + 5, confirmOk, "OK", face);
    b.spare(first + 8);
}

// Fills 23 indexes from first, so the two calls with 117 and 140 cover 117 to 162 without overlap.
void saveScreen(Builder& b, int first, bool save)
{
    const Colour base = save ? 0x6A3C34 : 0x2A2E4C;
    const Colour face = opaque(save ? 0x9A5A48 : 0x485290);
    b.spare(first);
    Canvas bg = b.background(first + 1, ScreenWidth, ScreenHeight, base, save ? "SAVE" : "LOAD");
    bg.bevel(255, 455, 68, 18, opaque(0x101010), true);
    b.add(first + 1, bg, false);
    b.pushButton(first + 2, saveClose, "CLOSE", face);
    b.pushButton(first + 5, saveFile, "FILE", face);
    b.pushButton(first + 8, saveQuick, "QUICK", face);
    // Only QUICK has a disabled face. It takes a fourth index, so the next button starts at first
    // + 12 and not at first + 11.
    b.button(first + 11, saveQuick, "QUICK", State::Disabled, face);
    b.pushButton(first + 12, saveNext, ">", face);
    b.pushButton(first + 15, savePrevious, "<", face);
    for (int i = 0; i < 2; ++i) {
        bool data = i == 0;
        Canvas slot(saveSlotWidth, saveSlotHeight, opaque(data ? shade(base, 60) : shade(base, -40)));
        slot.outline(0, 0, saveSlotWidth, saveSlotHeight, opaque(shade(base, 120)));
        slot.bevel(27 - 1, 3 - 1, 128 + 2, 96 + 2, opaque(0x101010), true);
        if (!data)
            slot.centredText(27, 3, 128, 96, "EMPTY", opaque(0x808080), 2);
        b.add(first + 18 + i, slot, false);
    }
    // The cursor and the mark after it have a clear background, so the slot shows through when
    // they are drawn over it.
    Canvas cursor(saveSlotWidth, saveSlotHeight, 0);
    cursor.outline(0, 0, saveSlotWidth, saveSlotHeight, opaque(0xFFE060), 3);
    b.add(first + 20, cursor, true);
    Canvas last(saveSlotWidth, saveSlotHeight, 0);
    last.fill(saveSlotWidth - 44, 4, 40, 13, opaque(0xE04040));
    last.text(saveSlotWidth - 39, 7, "LAST", opaque(0xFFFFFF));
    b.add(first + 21, last, true);
    b.spare(first + 22);
}

void mainMenu(Builder& b)
{
    b.spare(163);
    Canvas bg(menuWidth, menuHeight, opaque(0x303038));
    bg.bevel(0, 0, menuWidth, menuHeight, opaque(0x303038), false);
    bg.text(11, 7, "MENU", opaque(0xFFFFFF));
    bg.text(menuWidth - 22, 7, "164", opaque(0x808090));
    b.add(164, bg, false);
    const State states[] = {State::Normal, State::Rollover, State::Pressed, State::Disabled};
    // Row k, state s is at 165 + 4 * k + s: the pressed face of row 2 is 165 + 8 + 2 = 175, and
    // the last one, row 5 disabled, is 188.
    for (int k = 0; k < 6; ++k)
        for (int s = 0; s < 4; ++s)
            b.button(165 + 4 * k + s, {0, 0, menuRowWidth, menuRowHeight},
                     k == 0 ? std::string("CLOSE") : "ITEM " + std::to_string(k), states[s], opaque(0x505868),
                     false);
    b.spare(189);
}

// Fills indexes 190 to 209. The frame is made of pieces: four corners, four edges and a centre,
// followed by three push buttons without a fixed place.
void messageBox(Builder& b)
{
    constexpr Colour frame = 0x202C50, inner = 0x18203A;
    b.spare(190);
    // Corners, top-left, top-right, bottom-left, bottom-right: a lit rim on
    // the outer sides.
    for (int i = 0; i < 4; ++i) {
        Canvas c(boxCell, boxCell, opaque(frame));
        bool right = i % 2 == 1, bottom = i >= 2;
        c.fill(right ? boxCell - 2 : 0, 0, 2, boxCell, opaque(0xA0B0E0));
        c.fill(0, bottom ? boxCell - 2 : 0, boxCell, 2, opaque(0xA0B0E0));
        b.add(191 + i, c, false);
    }
    // 195 top, 196 right, 197 bottom, 198 left.
    for (int i = 0; i < 4; ++i) {
        // Top and bottom pieces are boxTile wide and boxCell high, the sides the other way round.
        // Their rim is 2 pixels like that of the corners and runs the full length, so pieces set
        // side by side join up.
        bool across = i == 0 || i == 2;
        Canvas c(across ? boxTile : boxCell, across ? boxCell : boxTile, opaque(frame));
        if (i == 0)
            c.fill(0, 0, boxTile, 2, opaque(0xA0B0E0));
        else if (i == 1)
            c.fill(boxCell - 2, 0, 2, boxTile, opaque(0xA0B0E0));
        else if (i == 2)
            c.fill(0, boxCell - 2, boxTile, 2, opaque(0xA0B0E0));
        else
            c.fill(0, 0, 2, boxTile, opaque(0xA0B0E0));
        b.add(195 + i, c, false);
    }
    Canvas centre(boxTile, boxTile, opaque(inner));
    b.add(199, centre, false);
    const SystemImageRect button{0, 0, boxButtonWidth, boxButtonHeight};
    b.pushButton(200, button, "YES", opaque(0x3A8A4A), false);
    b.pushButton(203, button, "NO", opaque(0x8A3A3A), false);
    b.pushButton(206, button, "OK", opaque(0x3A5A9A), false);
    b.spare(209);
}

// Fills indexes 210 to 278: background, close button, three cell pictures, ten page buttons from
// 218 to 257, tip, placeholder, bar and the bar's buttons, with a spare at each end.
void album(Builder& b)
{
    constexpr Colour base = 0x4A2A52;
    const Colour face = opaque(0x7A4A88);
    b.spare(210);
    Canvas bg = b.background(211, ScreenWidth, ScreenHeight, base, "");
    // Sixteen sunken frames, each 2 pixels larger than its cell on every side. The first cell
    // starts at (25, 19) and the last at (448, 325).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            bg.bevel(25 + 141 * c - 2, 19 + 102 * r - 2, albumCellWidth + 4, albumCellHeight + 4,
                     opaque(shade(base, -60)), true);
    b.add(211, bg, false);
    b.button(212, albumClose, "CLOSE", State::Normal, face);
    b.button(213, albumClose, "CLOSE", State::Rollover, face);
    // The third face is RolloverOn and not Pressed, so pushButton does not fit here.
    b.button(214, albumClose, "CLOSE", State::RolloverOn, face);
    Canvas locked(albumCellWidth, albumCellHeight, opaque(0x201828));
    locked.centredText(0, 0, albumCellWidth, albumCellHeight, "LOCKED", opaque(0x605870), 2);
    b.add(215, locked, false);
    Canvas empty(albumCellWidth, albumCellHeight, opaque(0x504060));
    empty.centredText(0, 0, albumCellWidth, albumCellHeight, "NO IMAGE", opaque(0xC0B0D0), 2);
    b.add(216, empty, false);
    Canvas under(albumCellWidth, albumCellHeight, opaque(0x000000));
    under.outline(0, 0, albumCellWidth, albumCellHeight, opaque(0xE0C0F0));
    b.add(217, under, false);
    const State pageStates[] = {State::Normal, State::Rollover, State::RolloverOn, State::On};
    for (int k = 0; k < 10; ++k)
        for (int s = 0; s < 4; ++s)
            b.button(218 + 4 * k + s, albumPage(k), std::to_string(k + 1), pageStates[s], face);
    Canvas tip(albumTipWidth, albumTipHeight, opaque(0xF0E8D0));
    tip.outline(0, 0, albumTipWidth, albumTipHeight, opaque(0x604020));
    b.add(258, tip, false);
    Canvas placeholder(albumPlaceholderWidth, albumPlaceholderHeight, opaque(0x303030));
    placeholder.centredText(0, 0, albumPlaceholderWidth, albumPlaceholderHeight, "NO PICTURE",
                            opaque(0xA0A0A0), 2);
    b.add(259, placeholder, false);
    Canvas bar(albumBarWidth, albumBarHeight, opaque(0x282030));
    bar.outline(0, 0, albumBarWidth, albumBarHeight, opaque(0xA080C0));
    b.add(260, bar, false);
    // Bar buttons: close, hide, next (with a disabled face), previous (the
    // same), separate window.
    const char* labels[] = {"X", "-", ">", "<", "+"};
    // Counted on as it goes, because next and previous take four indexes and the others three:
    // close 261, hide 264, next 267, previous 271 and separate window 275, ending at 277.
    int index = 261;
    for (int j = 0; j < 5; ++j) {
        b.pushButton(index, albumBarButton(j), labels[j], face);
        index += 3;
        if (j == 2 || j == 3)
            b.button(index++, albumBarButton(j), labels[j], State::Disabled, face);
    }
    b.spare(278);
}
} // namespace

// The order of the calls does not matter to the result, since build goes by index, but their
// ranges must not overlap and together have to reach LastIndex.
std::vector<std::uint8_t> buildSystemImageArchive(const SystemImageOptions& options)
{
    Builder b(options.compress);
    settings(b);
    history(b);
    confirmation(b, 99, true);
    confirmation(b, 108, false);
    saveScreen(b, 117, true);
    saveScreen(b, 140, false);
    mainMenu(b);
    messageBox(b);
    album(b);
    return b.build(options.broken);
}

} // namespace velto::tools
