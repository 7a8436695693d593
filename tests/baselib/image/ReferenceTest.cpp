// Every drawing operation against the per-pixel model on random pictures, origins, clip rectangles and
// arguments (many reaching past the edges): the pixels must be identical.
#include "ReferenceModel.h"

#include "baselib/image/ImageBS.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using namespace zolib2;

namespace {

// One set of arguments serves all operations, and each reads the fields it needs. w and h belong
// to the unscaled calls, dw to sh to the stretched and rotated ones. Positions are relative to the
// pictures' origins.
struct Args {
    int dx, dy, sx, sy, w, h, dw, dh, sw, sh, pivotX, pivotY, opacity;
    double angle;
    std::uint32_t pattern;
};

// Pairs a library call with its model. The flags choose the picture formats, and run and model get
// the same source and arguments but separate targets that start out identical.
struct Operation {
    const char* name;
    bool argbTarget, argbSource;
    std::function<void(ImageBitmap&, const ImageBitmap&, const Args&)> run;
    std::function<void(ImageBitmap&, const ImageBitmap&, const Args&)> model;
};

using model::mix;

// A new entry is picked up by the parameterised test without further registration. The generic
// lambdas are instantiated for ImageBitmap, so the drawing calls go through that base type. The
// rules capture the arguments by reference, which holds because they are used up within the model
// call.
const Operation operations[] = {
    {"draw RGB onto RGB", false, false,
     [](auto& t, auto& s, const Args& a) { t.draw(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, model::copy3);
     }},
    {"draw ARGB onto RGB", false, true,
     [](auto& t, auto& s, const Args& a) { t.draw(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, model::alphaCopy);
     }},
    {"draw ARGB onto ARGB (over)", true, true,
     [](auto& t, auto& s, const Args& a) { t.draw(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h,
                     [](std::uint8_t* d, const std::uint8_t* p, int, int) {
                         // Source and target alpha are read before anything is written, as the
                         // last branch still needs the old target alpha while it computes colours.
                         // If the source alpha is 0 and the target's is not, no branch applies and
                         // the pixel stays.
                         const int sa = p[3], da = d[3];
                         if (da == 0 || sa == 255) {
                             // An empty target takes all four source bytes, even from a fully
                             // transparent source pixel, so its hidden colour changes too.
                             std::memcpy(d, p, 4);
                         } else if (sa != 0 && da == 255) {
                             // Divides by 255, not by 256 as mix does: source 200 at alpha 128
                             // over 100 gives 38300 / 255 = 150. The target alpha remains 255.
                             for (int k = 0; k < 3; ++k)
                                 d[k] = std::uint8_t((p[k] * sa + d[k] * (255 - sa)) / 255);
                         } else if (sa != 0) {
                             // The resulting alpha times 255. It equals the sum of the two colour
                             // weights, sa * 255 and da * (255 - sa), which keeps the weighted
                             // average within a byte. For sa = da = 128 it is 48896: source 200
                             // over target 100 becomes 166, and the stored alpha is 191.
                             const int total = 255 * 255 - (255 - da) * (255 - sa);
                             for (int k = 0; k < 3; ++k)
                                 d[k] = std::uint8_t((p[k] * sa * 255 + d[k] * da * (255 - sa)) / total);
                             d[3] = std::uint8_t(total / 255);
                         }
                     });
     }},
    {"drawOpaque ARGB onto ARGB", true, true,
     [](auto& t, auto& s, const Args& a) { t.drawOpaque(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         // Source alpha is ignored and target alpha kept, unlike copy ARGB onto ARGB below, which
         // moves all four bytes.
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, model::copy3);
     }},
    {"drawOpaque ARGB onto RGB", false, true,
     [](auto& t, auto& s, const Args& a) { t.drawOpaque(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, model::copy3);
     }},
    {"copy RGB onto ARGB", true, false,
     [](auto& t, auto& s, const Args& a) { t.copy(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         // The source has no alpha to give, so the target keeps its own.
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, model::copy3);
     }},
    {"copy ARGB onto ARGB", true, true,
     [](auto& t, auto& s, const Args& a) { t.copy(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h,
                     [](std::uint8_t* d, const std::uint8_t* p, int, int) { std::memcpy(d, p, 4); });
     }},
    {"drawBlend RGB onto RGB", false, false,
     [](auto& t, auto& s, const Args& a) { t.drawBlend(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, a.opacity); },
     [](auto& t, auto& s, const Args& a) {
         // Opacity counts in 256ths, so 128 is exactly half.
         model::rect(
             t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h,
             [&](std::uint8_t* d, const std::uint8_t* p, int, int) { model::blend3(d, p, a.opacity); });
     }},
    {"drawBlend ARGB onto RGB", false, true,
     [](auto& t, auto& s, const Args& a) { t.drawBlend(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, a.opacity); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h,
                     [&](std::uint8_t* d, const std::uint8_t* p, int, int) {
                         // Pixel alpha and opacity are multiplied and truncated first, then used
                         // as one blend strength: alpha 255 at opacity 128 gives 127. Opaque
                         // pixels get no copying shortcut here.
                         if (p[3] != 0)
                             model::blend3(d, p, p[3] * a.opacity / 256);
                     });
     }},
    {"drawAdd", false, false,
     [](auto& t, auto& s, const Args& a) { t.drawAdd(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h,
                     [](std::uint8_t* d, const std::uint8_t* p, int, int) {
                         // Saturates: 200 + 100 stays at 255 instead of wrapping to 44.
                         for (int k = 0; k < 3; ++k)
                             d[k] = std::uint8_t(std::min(255, d[k] + p[k]));
                     });
     }},
    {"drawAddBlend", false, false,
     [](auto& t, auto& s, const Args& a) { t.drawAddBlend(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, a.opacity); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h,
                     [&](std::uint8_t* d, const std::uint8_t* p, int, int) {
                         // The source is scaled and truncated before the addition: 200 at opacity
                         // 128 adds 100. The target is not dimmed, which separates this from
                         // drawBlend.
                         for (int k = 0; k < 3; ++k)
                             d[k] = std::uint8_t(std::min(255, d[k] + p[k] * a.opacity / 256));
                     });
     }},
    {"drawStippled", false, false,
     [](auto& t, auto& s, const Args& a) { t.drawStippled(s, a.dx, a.dy, a.sx, a.sy, a.w, a.h, a.pattern); },
     [](auto& t, auto& s, const Args& a) {
         model::rect(t, s, a.dx, a.dy, a.sx, a.sy, a.w, a.h,
                     [&](std::uint8_t* d, const std::uint8_t* p, int x, int y) {
                         // The pattern is 4 rows of 8 columns, highest bit first: x = 9, y = 2
                         // tests bit 17 from the top, 0x4000. x and y are stored target
                         // coordinates, so the pattern stays fixed to the picture when dx, dy or
                         // the origin change.
                         if (a.pattern & (0x80000000u >> (8 * (y % 4) + x % 8)))
                             model::copy3(d, p);
                     });
     }},
    {"blitAll RGB", false, false, [](auto& t, auto& s, const Args& a) { t.blitAll(s, a.dx, a.dy); },
     [](auto& t, auto& s, const Args& a) { model::whole(t, s, a.dx, a.dy, model::copy3); }},
    {"blitAll ARGB", false, true, [](auto& t, auto& s, const Args& a) { t.blitAll(s, a.dx, a.dy); },
     [](auto& t, auto& s, const Args& a) { model::whole(t, s, a.dx, a.dy, model::alphaCopy); }},
    {"stretch RGB", false, false,
     [](auto& t, auto& s, const Args& a) { t.stretch(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh); },
     [](auto& t, auto& s, const Args& a) {
         model::stretch(t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, model::copy3);
     }},
    {"stretch ARGB (blends at 255)", false, true,
     [](auto& t, auto& s, const Args& a) { t.stretch(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh); },
     [](auto& t, auto& s, const Args& a) {
         model::stretch(t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh,
                        [](std::uint8_t* d, const std::uint8_t* p, int, int) {
                            // Alpha 255 goes through the blend as well, so a white source pixel on
                            // black gives 254. Using alphaCopy here would give 255 and break the
                            // match.
                            if (p[3] != 0)
                                model::blend3(d, p, p[3]);
                        });
     }},
    {"stretchBlend RGB", false, false,
     [](auto& t, auto& s, const Args& a) {
         t.stretchBlend(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.opacity);
     },
     [](auto& t, auto& s, const Args& a) {
         model::stretch(
             t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh,
             [&](std::uint8_t* d, const std::uint8_t* p, int, int) { model::blend3(d, p, a.opacity); });
     }},
    {"stretchBlend ARGB", false, true,
     [](auto& t, auto& s, const Args& a) {
         t.stretchBlend(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.opacity);
     },
     [](auto& t, auto& s, const Args& a) {
         model::stretch(t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh,
                        [&](std::uint8_t* d, const std::uint8_t* p, int, int) {
                            // Same combined strength as in drawBlend ARGB, truncated before the
                            // blend.
                            if (p[3] != 0)
                                model::blend3(d, p, p[3] * a.opacity / 256);
                        });
     }},
    {"stretchAddBlend", false, false,
     [](auto& t, auto& s, const Args& a) {
         t.stretchAddBlend(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.opacity);
     },
     [](auto& t, auto& s, const Args& a) {
         model::stretch(t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh,
                        [&](std::uint8_t* d, const std::uint8_t* p, int, int) {
                            for (int k = 0; k < 3; ++k)
                                d[k] = std::uint8_t(std::min(255, d[k] + p[k] * a.opacity / 256));
                        });
     }},
    {"drawRotated RGB", false, false,
     [](auto& t, auto& s, const Args& a) {
         t.drawRotated(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle);
     },
     [](auto& t, auto& s, const Args& a) {
         model::rotate(t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle,
                       model::copy3);
     }},
    {"drawRotated ARGB", false, true,
     [](auto& t, auto& s, const Args& a) {
         t.drawRotated(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle);
     },
     [](auto& t, auto& s, const Args& a) {
         // Unlike the plain ARGB stretch, a rotated opaque pixel is copied exactly, hence
         // alphaCopy.
         model::rotate(t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle,
                       model::alphaCopy);
     }},
    {"drawRotatedBlend RGB", false, false,
     [](auto& t, auto& s, const Args& a) {
         t.drawRotatedBlend(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle,
                            a.opacity);
     },
     [](auto& t, auto& s, const Args& a) {
         model::rotate(
             t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle,
             [&](std::uint8_t* d, const std::uint8_t* p, int, int) { model::blend3(d, p, a.opacity); });
     }},
    {"drawRotatedBlend ARGB", false, true,
     [](auto& t, auto& s, const Args& a) {
         t.drawRotatedBlend(s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle,
                            a.opacity);
     },
     [](auto& t, auto& s, const Args& a) {
         model::rotate(t, s, a.dx, a.dy, a.dw, a.dh, a.sx, a.sy, a.sw, a.sh, a.pivotX, a.pivotY, a.angle,
                       [&](std::uint8_t* d, const std::uint8_t* p, int, int) {
                           if (p[3] != 0)
                               model::blend3(d, p, p[3] * a.opacity / 256);
                       });
     }},
};

// The caller owns the picture and has to fill its pixels, by randomise or by copying from another
// picture.
std::unique_ptr<ImageBitmap> makeImage(bool argb, int w, int h)
{
    if (argb)
        return ImageBARGB::create(w, h);
    return ImageBRGB::create(w, h);
}

// Arguments around the two pictures, often reaching past their edges.
Args randomArgs(std::mt19937& random, const Image& target, const Image& source)
{
    // Both ends are included, so range(-2, 40) has 43 outcomes. hi must not be below lo: hi = lo -
    // 1 would make the divisor zero.
    auto range = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    // At these multiples of a quarter turn the model's truncated sine and cosine come out as
    // exactly 0 or 8192 in size, cases that random angles would practically never hit.
    static const double angles[] = {0,
                                    std::numbers::pi / 2,
                                    std::numbers::pi,
                                    3 * std::numbers::pi / 2,
                                    -std::numbers::pi / 2,
                                    2 * std::numbers::pi};
    Args a;
    // The operations add the origin again, so subtracting it puts the stored start between -15 and
    // the target width whatever the origin is. The upper end lies just outside the picture.
    a.dx = range(-15, target.width) - target.originX;
    a.dy = range(-15, target.height) - target.originY;
    a.sx = range(-8, source.width) - source.originX;
    a.sy = range(-8, source.height) - source.originY;
    // Zero and negative sizes are included on purpose: the model draws nothing for them, and the
    // library must do the same.
    a.w = range(-2, 40);
    a.h = range(-2, 40);
    a.dw = range(0, 50);
    a.dh = range(0, 50);
    // Together with sx, the source rectangle can overhang the picture on either side, which
    // exercises lead and tail in stretchIndex.
    a.sw = range(0, source.width + 6);
    a.sh = range(0, source.height + 6);
    // Needs a.sw to be set already. The pivot may lie up to 5 pixels outside the source rectangle.
    a.pivotX = range(-5, a.sw + 5);
    a.pivotY = range(-5, a.sh + 5);
    // Opacities 0 and 255 are left out, so these rounds say nothing about them.
    a.opacity = range(1, 254);
    // Half the rounds use the table; the others spread over -7 to 7 radians, a little more than a
    // full turn each way.
    a.angle = random() % 2 ? angles[random() % 6] : (double(random()) / random.max() - 0.5) * 14;
    a.pattern = std::uint32_t(random());
    return a;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Operation. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Operation& op, std::ostream* out)
{
    *out << op.name;
}

class ReferenceTest : public ::testing::TestWithParam<Operation> {};

// Each round builds random pictures, runs the library on one target and the model on an identical
// copy, and compares the two.
TEST_P(ReferenceTest, MatchesPerPixelModelOnRandomPictures)
{
    const Operation& op = GetParam();
    // The fixed seed makes a failing round repeatable. Calls such as setOrigin(range(), range())
    // draw in an order the compiler chooses, so another compiler may see different pictures from
    // the same seed.
    std::mt19937 random(12345);
    int changed = 0;
    for (int round = 0; round < 600; ++round) {
        auto range = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
        auto target = makeImage(op.argbTarget, range(1, 40), range(1, 40));
        auto source = makeImage(op.argbSource, range(1, 30), range(1, 30));
        model::randomise(*target, random);
        model::randomise(*source, random);
        target->setOrigin(range(-6, 6), range(-6, 6));
        source->setOrigin(range(-6, 6), range(-6, 6));
        // Half the rounds keep the clip rectangle the picture was created with. The others may
        // start it before the edge or extend it past the far side.
        if (random() % 2)
            target->setClip(range(-4, target->width / 2), range(-4, target->height / 2),
                            range(1, target->width + 4), range(1, target->height + 4));
        const Args args = randomArgs(random, *target, *source);
        auto expected = makeImage(op.argbTarget, target->width, target->height);
        // Must happen before op.run, while the target is still untouched. Copying whole rows in
        // one block relies on both pictures having the same pitch, as they share format and size.
        std::memcpy(expected->data, target->data, std::size_t(target->pitch * target->height));
        expected->setOrigin(target->originX, target->originY);
        expected->setClip(target->clipX, target->clipY, target->clipWidth, target->clipHeight);
        op.run(*target, *source, args);
        // Has to sit between run and model: here expected still holds the picture before drawing,
        // so a difference means that the library drew something.
        changed += !model::samePixels(*target, *expected);
        op.model(*expected, *source, args);
        // Stops this operation at the first differing round; the message gives the round number
        // and most of the arguments.
        ASSERT_TRUE(model::samePixels(*target, *expected))
            << op.name << " round " << round << " d " << args.dx << "," << args.dy << " s " << args.sx << ","
            << args.sy << " w " << args.w << "x" << args.h << " dw " << args.dw << "x" << args.dh << " sw "
            << args.sw << "x" << args.sh << " angle " << args.angle;
    }
    // The random arguments must not mostly miss: enough rounds draw something.
    EXPECT_GT(changed, 60) << op.name;
}

// GoogleTest accepts only letters, digits and underscores in these names, so the rest is dropped:
// "draw ARGB onto ARGB (over)" becomes drawARGBontoARGBover. Names must remain distinct after
// that.
INSTANTIATE_TEST_SUITE_P(Operations, ReferenceTest, ::testing::ValuesIn(operations), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
});

} // namespace

namespace {

// The filtered stretch of one target pixel, straight from its definition (source rectangle inside the
// source picture).
void smoothPixel(std::uint8_t* d, const ImageBitmap& s, long long i, long long j, int dw, int dh, int sx,
                 int sy, int sw, int sh)
{
    // Averages when both axes shrink. If either axis keeps its size or grows, the pixel is
    // interpolated between neighbours instead, even if the other axis shrinks.
    if (dw < sw && dh < sh) {
        // Neighbouring boxes share their borders, so no source pixel is skipped or counted twice:
        // 10 columns onto 4 split at 0, 2, 5, 7, 10. As sw > dw and sh > dh, a box holds at least
        // one pixel and the divisor below cannot be zero.
        const long long x0 = i * sw / dw, x1 = (i + 1) * sw / dw, y0 = j * sh / dh, y1 = (j + 1) * sh / dh;
        for (int k = 0; k < 3; ++k) {
            long long sum = 0;
            for (long long y = y0; y < y1; ++y)
                for (long long x = x0; x < x1; ++x)
                    sum += model::at(s, sx + x, sy + y)[k];
            d[k] = std::uint8_t(sum / ((x1 - x0) * (y1 - y0)));
        }
        return;
    }
    // Finds the two source pixels a and b around a destination pixel's centre on one axis, and the
    // weight f of b in 65536ths.
    auto taps = [](long long index, int dsize, int ssize, long long& a, long long& b, long long& f) {
        // The centre (index + 0.5) * ssize / dsize - 0.5, brought over the denominator 2 * dsize
        // to stay in whole numbers. For 2 pixels onto 4, index 1 gives 2 / 8: a = 0, b = 1, f =
        // 16384.
        const long long num = 2 * index * ssize + ssize - dsize;
        const long long p = model::floorDiv(num, 2LL * dsize);
        f = ((num - p * 2LL * dsize) << 16) / (2LL * dsize);
        // Past either edge both taps name the same pixel, so their difference is 0 and f has no
        // effect. Index 0 of the same example has p = -1 and reads pixel 0 twice.
        a = p < 0 ? 0 : p;
        b = p < 0 ? 0 : p >= ssize - 1 ? p : p + 1;
    };
    long long xa, xb, fx, ya, yb, fy;
    taps(i, dw, sw, xa, xb, fx);
    taps(j, dh, sh, ya, yb, fy);
    for (int k = 0; k < 3; ++k) {
        auto p = [&](long long x, long long y) { return int(model::at(s, sx + x, sy + y)[k]); };
        // Interpolates along x in both rows first, flooring each to a whole number, then along y.
        // Swapping the axes or keeping fractions would round differently. Differences can be
        // negative, hence floorDiv.
        const long long top = p(xa, ya) + model::floorDiv((p(xb, ya) - p(xa, ya)) * fx, 65536);
        const long long bottom = p(xa, yb) + model::floorDiv((p(xb, yb) - p(xa, yb)) * fx, 65536);
        d[k] = std::uint8_t(top + model::floorDiv((bottom - top) * fy, 65536));
    }
}

} // namespace

// The pictures are RGB, and the source origin is never set here because smoothPixel takes sx and
// sy as stored coordinates.
TEST(ReferenceSmoothTest, FilteredStretchMatchesItsDefinition)
{
    std::mt19937 random(4242);
    auto range = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    for (int round = 0; round < 300; ++round) {
        auto target = ImageBRGB::create(range(1, 40), range(1, 40));
        auto source = ImageBRGB::create(range(2, 30), range(2, 30));
        model::randomise(*target, random);
        model::randomise(*source, random);
        target->setOrigin(range(-5, 5), range(-5, 5));
        if (random() % 2)
            target->setClip(range(0, 8), range(0, 8), range(1, 40), range(1, 40));
        // The rectangle is chosen to lie wholly inside the source, since smoothPixel reads without
        // bounds checks. Its position therefore depends on the size drawn first.
        const int sw = range(2, source->width), sh = range(2, source->height);
        const int sx = range(0, source->width - sw), sy = range(0, source->height - sh);
        // Sizes of 1 to 60 against at most 30 source pixels produce shrinking, enlarging and mixed
        // cases, reaching both branches of smoothPixel.
        const int dw = range(1, 60), dh = range(1, 60);
        const int dx = range(-20, 30), dy = range(-20, 30);
        // Cloned before the stretch, so it holds the untouched pixels. The loop below also reads
        // origin and clip from the clone, which must match the target's. e refers into expected,
        // which has to outlive it.
        auto expected = target->clone();
        auto& e = static_cast<ImageBRGB&>(*expected);
        target->stretchSmooth(*source, dx, dy, dw, dh, sx, sy, sw, sh);
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x) {
                const long long i = x - (dx + e.originX), j = y - (dy + e.originY);
                // Pixels outside the clip or the dw x dh rectangle keep their cloned value, so the
                // comparison also catches the library writing where it should not.
                if (model::inClip(e, x, y) && i >= 0 && j >= 0 && i < dw && j < dh)
                    smoothPixel(model::at(e, x, y), *source, i, j, dw, dh, sx, sy, sw, sh);
            }
        ASSERT_TRUE(model::samePixels(*target, e))
            << "round " << round << " " << sw << "x" << sh << " to " << dw << "x" << dh;
    }
}
