// The transition effect catalogue: what each effect code draws at each step.
// w, h are the effect's size, p the position, q the previous one and T the
// total; products are taken in 64 bits, as a time-based total may be any
// length in milliseconds.
#include "engine/stage/ImageEffector.h"

#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/ui/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qor {
namespace {

using zolib2::ImageBRGB;

// n * a / b for a position a of the total b (b > 0, 0 <= a < b), truncated.
int share(std::int64_t n, std::int64_t a, std::int64_t b)
{
    return int(n * a / b);
}

int clampToInt(std::int64_t value)
{
    return int(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The dissolve's 8 x 4 stipples, two pixels of each tile per step; the last
// two (0x88 of the bottom row) come with the final picture.
constexpr std::uint32_t StipplePatterns[15] = {
    0x88000000, 0x2200, 0x22000000, 0x8800, 0x440000, 0x11, 0x110000, 0x44,
    0x44000000, 0x1100, 0x11000000, 0x4400, 0x880000, 0x22, 0x220000,
};

// The forms shared by the effects that bring after in and those that take
// before out over black.
enum ZoomForm { IntoCentre, FromCentre, IntoCorner, FromCorner };
enum SlideForm { AtLeftEdge, AtRightEdge, AtTopEdge, AtBottomEdge };
enum DoorForm { Sideways, UpAndDown, Quarters };

} // namespace

void ImageEffector::repaintArea(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    const std::int64_t left = std::max<std::int64_t>(x, 0), top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(x + w, width_);
    const std::int64_t bottom = std::min<std::int64_t>(y + h, height_);
    if (right <= left || bottom <= top)
        return;
    const zolib2::Rect area{int(left), int(top), int(right - left), int(bottom - top)};
    owner_->repaintOpaque(&area);
}

void ImageEffector::repaintAll()
{
    owner_->repaintOpaque();
}

void ImageEffector::copyFrom(const ImageBRGB& picture, std::int64_t dx, std::int64_t dy, std::int64_t sx,
                             std::int64_t sy, std::int64_t w, std::int64_t h)
{
    // Every coordinate of the catalogue is a share of the picture's size.
    work_->copy(picture, int(dx), int(dy), int(sx), int(sy), int(w), int(h));
    repaintArea(dx, dy, w, h);
}

void ImageEffector::reveal(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h)
{
    copyFrom(*after_, x, y, x, y, w, h);
}

void ImageEffector::black()
{
    // Black is all zero bytes: a row clear, far cheaper than a colour fill.
    for (int y = 0; y < work_->height; ++y)
        std::memset(work_->row(y), 0, std::size_t(work_->width) * 3);
    repaintAll();
}

void ImageEffector::shiftRow(const ImageBRGB& picture, int y, int offset)
{
    if (offset >= 0)
        work_->copy(picture, offset, y, 0, y, width_ - offset, 1);
    else
        work_->copy(picture, 0, y, -offset, y, width_ + offset, 1);
}

int ImageEffector::baseDrawing(int code)
{
    if ((code >= 101 && code <= 106) || code == 109 || (code >= 123 && code <= 128) ||
        (code >= 133 && code <= 136))
        return code - 100;
    // The late slide-outs repeat 114 to 117.
    if (code >= 129 && code <= 132)
        return code - 15;
    return code;
}

void ImageEffector::drawStep()
{
    const int w = width_, h = height_, p = position_, q = previous_;
    const std::int64_t T = total_, left = T - p;
    const int drawing = baseDrawing(code_);
    switch (drawing) {
    case 1:
        stipple();
        break;
    case 2: // vertical blinds
        for (int x = p; x < w; x += 16)
            reveal(x, 0, 1, h);
        break;
    case 3: // horizontal blinds
        for (int y = p; y < h; y += 16)
            reveal(0, y, w, 1);
        break;
    case 4: // the cross-fade and the pushes draw at paint time
    case 29:
    case 30:
    case 31:
    case 32:
        paintsItself_ = true;
        repaintAll();
        break;
    case 5:
    case 6:
        comb(drawing == 5);
        break;
    case 8:
        interlaced(*after_, share(w, p, T));
        break;
    case 9:
        spiral();
        break;
    case 10:
    case 11:
    case 12:
    case 13: {
        static constexpr ZoomForm forms[] = {IntoCentre, FromCentre, IntoCorner, FromCorner};
        zoom(forms[drawing - 10], *after_, share(w, p, T), share(h, p, T));
        break;
    }
    case 14:
    case 15:
    case 16:
    case 17: {
        static constexpr SlideForm forms[] = {AtLeftEdge, AtRightEdge, AtTopEdge, AtBottomEdge};
        slide(forms[drawing - 14], *after_, share(w, p, T), share(h, p, T));
        break;
    }
    case 18:
    case 19:
    case 20: {
        static constexpr DoorForm forms[] = {Sideways, UpAndDown, Quarters};
        doors(forms[drawing - 18], *after_, share(w, p, T) / 2, share(h, p, T) / 2);
        break;
    }
    case 21: // settling jitter
        jitter(*after_, int(share(w, left, T) * left / T));
        break;
    case 22: { // settling sine wave
        const int k = int(share(w, left, T) * left / T) / 2;
        if (k > 0)
            wave(*after_, k, double(p) * 18.849555921 / double(T));
        break;
    }
    case 23: { // box closing from the edges
        const int d = share(w, p, T) / 2, e = share(h, p, T) / 2;
        reveal(0, 0, w, e);
        reveal(0, h - e, w, e);
        reveal(0, e, d, h - 2 * e);
        reveal(w - d, e, d, h - 2 * e);
        break;
    }
    case 24: { // box opening from the centre
        const int d = share(w, p, T), e = share(h, p, T);
        reveal((w - d) / 2, (h - e) / 2, d, e);
        break;
    }
    case 25: // wipes: the band since the previous step
    case 26: {
        const int a = share(w, q, T), b = share(w, p, T);
        reveal(drawing == 25 ? a : w - b, 0, b - a, h);
        break;
    }
    case 27:
    case 28: {
        const int a = share(h, q, T), b = share(h, p, T);
        reveal(0, drawing == 27 ? a : h - b, w, b - a);
        break;
    }
    case 33:
    case 34:
    case 35:
    case 36:
        staggeredBlinds(drawing);
        break;
    case 108:
        black();
        interlaced(*before_, share(w, left, T));
        break;
    case 110:
    case 111:
    case 112:
    case 113: {
        static constexpr ZoomForm forms[] = {FromCentre, IntoCentre, FromCorner, IntoCorner};
        black();
        zoom(forms[drawing - 110], *before_, share(w, left, T), share(h, left, T));
        break;
    }
    case 114:
    case 115:
    case 116:
    case 117: {
        static constexpr SlideForm forms[] = {AtRightEdge, AtLeftEdge, AtBottomEdge, AtTopEdge};
        black();
        slide(forms[drawing - 114], *before_, share(w, left, T), share(h, left, T));
        break;
    }
    case 118:
    case 119:
    case 120: {
        static constexpr DoorForm forms[] = {Sideways, UpAndDown, Quarters};
        black();
        doors(forms[drawing - 118], *before_, share(w, left, T) / 2, share(h, left, T) / 2);
        break;
    }
    case 121: { // breaking jitter
        const int k = share(w, p, T);
        if (k > 0) {
            black();
            jitter(*before_, k);
        }
        break;
    }
    case 122: { // breaking sine wave
        const int k = share(w, p, T) / 2;
        if (k > 0) {
            black();
            wave(*before_, k, double(p) * 12.566370614 / double(T));
        }
        break;
    }
    case 200:
    case 201:
    case 202:
        shake();
        break;
    case 203:
        tear();
        break;
    case RuleEffect:
        ruleStep();
        break;
    default:
        // Instant codes draw nothing: their single advance ends them.
        break;
    }
}

void ImageEffector::drawAtPaint(zolib2::Image& target)
{
    const int w = width_, h = height_, p = position_;
    const std::int64_t T = std::max(total_, 1);
    switch (baseDrawing(code_)) {
    case 4:
        target.crossFade(*after_, *before_, 0, 0, 0, 0, 0, 0, w, h, share(255, p, T));
        break;
    case 29:
    case 30: { // pushes sideways
        const int d = share(w, p, T);
        target.draw(*before_, code_ == 29 ? d : -d, 0, 0, 0, w, h);
        target.draw(*after_, code_ == 29 ? d - w : w - d, 0, 0, 0, w, h);
        break;
    }
    case 31:
    case 32: {
        const int e = share(h, p, T);
        target.draw(*before_, 0, code_ == 31 ? e : -e, 0, 0, w, h);
        target.draw(*after_, 0, code_ == 31 ? e - h : h - e, 0, 0, w, h);
        break;
    }
    default:
        target.draw(*work_, 0, 0, 0, 0, work_->width, work_->height);
        break;
    }
}

void ImageEffector::stipple()
{
    if (position_ < 0 || position_ >= 15)
        return;
    work_->drawStippled(*after_, 1, 0, 1, 0, width_, height_, StipplePatterns[position_]);
    repaintAll();
}

void ImageEffector::comb(bool columns)
{
    const int size = columns ? width_ : height_;
    auto line = [&](int at) {
        if (columns)
            reveal(at, 0, 1, height_);
        else
            reveal(0, at, width_, 1);
    };
    // An odd size leaves its last line to the first step; the sweeps then
    // meet over an even size.
    int even = size;
    if (size & 1) {
        even = size - 1;
        if (position_ == 0)
            line(size - 1);
    }
    line(2 * position_);
    line(even - 1 - 2 * position_);
}

void ImageEffector::spiral()
{
    const int p = position_;
    if (p < 0 || p > 63) {
        reveal(0, 0, width_, height_);
        return;
    }
    // Rings of the 8 x 8 grid from the outside in: first position and side.
    static constexpr int firsts[4] = {0, 28, 48, 60};
    static constexpr int sides[4] = {7, 5, 3, 1};
    int r = 3;
    while (p < firsts[r])
        --r;
    const int side = sides[r], k = p - firsts[r], e = k / side, j = k % side;
    int cx, cy;
    switch (e) {
    case 0:
        cx = r + j;
        cy = r;
        break;
    case 1:
        cx = r + side;
        cy = r + j;
        break;
    case 2:
        cx = r + side - j;
        cy = r + side;
        break;
    default:
        cx = r;
        cy = r + side - j;
        break;
    }
    const std::int64_t x0 = std::int64_t(width_) * cx / 8, x1 = std::int64_t(width_) * (cx + 1) / 8;
    const std::int64_t y0 = std::int64_t(height_) * cy / 8, y1 = std::int64_t(height_) * (cy + 1) / 8;
    reveal(x0, y0, x1 - x0, y1 - y0);
}

void ImageEffector::interlaced(const ImageBRGB& picture, int d)
{
    const int w = width_;
    // Odd rows come in from the right edge, even rows from the left.
    for (int y = 0; y < height_; ++y) {
        if (y & 1)
            work_->copy(picture, w - d, y, 0, y, d, 1);
        else
            work_->copy(picture, 0, y, w - d, y, d, 1);
    }
    repaintArea(0, 0, d, height_);
    repaintArea(w - d, 0, d, height_);
}

void ImageEffector::zoom(int form, const ImageBRGB& picture, int d, int e)
{
    const int w = width_, h = height_;
    switch (form) {
    case IntoCentre:
        work_->stretch(picture, (w - d) / 2, (h - e) / 2, d, e, 0, 0, w, h);
        break;
    case FromCentre:
        work_->stretch(picture, 0, 0, w, h, (w - d) / 2, (h - e) / 2, d, e);
        break;
    case IntoCorner:
        work_->stretch(picture, 0, 0, d, e, 0, 0, w, h);
        break;
    default:
        work_->stretch(picture, 0, 0, w, h, 0, 0, d, e);
        break;
    }
    repaintAll();
}

void ImageEffector::slide(int form, const ImageBRGB& picture, int d, int e)
{
    const int w = width_, h = height_;
    switch (form) {
    case AtLeftEdge:
        copyFrom(picture, 0, 0, w - d, 0, d, h);
        break;
    case AtRightEdge:
        copyFrom(picture, w - d, 0, 0, 0, d, h);
        break;
    case AtTopEdge:
        copyFrom(picture, 0, 0, 0, h - e, w, e);
        break;
    default:
        copyFrom(picture, 0, h - e, 0, 0, w, e);
        break;
    }
}

void ImageEffector::doors(int form, const ImageBRGB& picture, int d, int e)
{
    const int w = width_, h = height_;
    if (form == Sideways) {
        copyFrom(picture, 0, 0, w / 2 - d, 0, d, h);
        copyFrom(picture, w - d, 0, w / 2, 0, d, h);
    } else if (form == UpAndDown) {
        copyFrom(picture, 0, 0, 0, h / 2 - e, w, e);
        copyFrom(picture, 0, h - e, 0, h / 2, w, e);
    } else {
        copyFrom(picture, 0, 0, w / 2 - d, h / 2 - e, d, e);
        copyFrom(picture, 0, h - e, w / 2 - d, h / 2, d, e);
        copyFrom(picture, w - d, 0, w / 2, h / 2 - e, d, e);
        copyFrom(picture, w - d, h - e, w / 2, h / 2, d, e);
    }
}

void ImageEffector::jitter(const ImageBRGB& picture, int k)
{
    if (k <= 0)
        return;
    for (int y = 0; y < height_; ++y) {
        // 0..32767, as the runtime's own generator gives.
        const int r = int(random_.next() >> 17) % k - k / 2;
        shiftRow(picture, y, r);
    }
    repaintAll();
}

void ImageEffector::wave(const ImageBRGB& picture, int k, double phase)
{
    for (int y = 0; y < height_; ++y) {
        shiftRow(picture, y, int(std::sin(phase) * k));
        phase += 0.03490658503888889;
    }
    repaintAll();
}

void ImageEffector::staggeredBlinds(int direction)
{
    // 33 and 34 sweep columns, 35 and 36 rows; 34 and 36 from the far side.
    const bool columns = direction <= 34, forward = direction == 33 || direction == 35;
    const std::int64_t size = columns ? width_ : height_, p = position_;
    // Line 16k + j of the sweep is revealed at step k + j.
    for (int i = 0; i < 16; ++i) {
        const std::int64_t line = forward ? 16 * p - 15 * i : size - 1 - 16 * p + 15 * i;
        if (line < 0 || line >= size)
            continue;
        if (columns)
            reveal(line, 0, 1, height_);
        else
            reveal(0, line, width_, 1);
    }
}

void ImageEffector::shake()
{
    const int w = width_, h = height_, p = position_;
    if (code_ == 202) {
        static constexpr int offsets[6][2] = {{-16, -16}, {16, 0}, {0, -16}, {-16, -16}, {-16, 0}, {0, -16}};
        if (p < 0 || p > 5)
            return;
        black();
        work_->copy(*after_, offsets[p][0], offsets[p][1], 0, 0, w, h);
        return;
    }
    const int o = p == 0 ? -16 : 16;
    if (code_ == 200) {
        work_->copy(*after_, 0, o, 0, 0, w, h);
        // The rows the moved picture uncovers.
        if (o < 0)
            work_->fillRect(0, h + o, w, -o, 0);
        else
            work_->fillRect(0, 0, w, o, 0);
    } else {
        work_->copy(*after_, o, 0, 0, 0, w, h);
        if (o < 0)
            work_->fillRect(w + o, 0, -o, h, 0);
        else
            work_->fillRect(0, 0, o, h, 0);
    }
    repaintAll();
}

void ImageEffector::tear()
{
    const int a = int(std::sin(double(position_) * 3.1415926535 / double(total_)) * 12.0);
    for (int y = 0; y < height_; ++y)
        work_->copy(*after_, (y & 1) ? -a : a, y, 0, y, width_ - a, 1);
    repaintAll();
}

void ImageEffector::ruleStep()
{
    const auto* rule = dynamic_cast<const zolib2::ImageBS*>(rule_.get());
    if (!rule || !mask_) {
        reveal(0, 0, width_, height_);
        return;
    }
    const int w = width_, h = height_;
    // The threshold runs from the rule's darkest values to past its
    // brightest; softness widens the ramp below it.
    const std::int64_t high = (std::int64_t(softness_) + 255) * position_ / total_;
    mask_->drawLevels(*rule, 0, 0, 0, 0, w, h, 0, 255, clampToInt(high - softness_), clampToInt(high));
    // Composed into work rather than at paint time: the masked cross-fade
    // reads its mask at the target's stored position, which on the screen is
    // offset by the plane's place in the window.
    work_->crossFadeMasked(*before_, *after_, 0, 0, 0, 0, 0, 0, w, h, *mask_);
    // Beyond a smaller rule the mask counts as 0: the after picture.
    const int mw = std::min(w, mask_->width), mh = std::min(h, mask_->height);
    work_->copy(*after_, mw, 0, mw, 0, w - mw, h);
    work_->copy(*after_, 0, mh, 0, mh, mw, h - mh);
    repaintAll();
}

} // namespace qor
