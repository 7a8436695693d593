// The hot pixel kernels against what a user would pick instead, measured in the same run: pixman's
// composites and transforms and SDL2's blitter on the same memory. Prints each pair as a ratio.
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace zolib2;

namespace {

constexpr int Width = 512, Height = 512;

enum class Alpha { Sprite, Translucent };

// A sprite-like picture (runs of transparent, opaque and edge pixels) or one of translucent pixels only.
std::unique_ptr<ImageBARGB> makeArgb(Alpha kind)
{
    // The fixed seed gives each library the same picture for a given kind, so their times can be
    // compared.
    auto image = ImageBARGB::create(Width, Height);
    std::mt19937 random(1);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            std::uint8_t* p = image->pixelAddress(x, y);
            p[0] = std::uint8_t(random());
            p[1] = std::uint8_t(random());
            p[2] = std::uint8_t(random());
            if (kind == Alpha::Translucent) {
                // 1 + 0..253 gives 1..254, so no pixel can take a shortcut for fully transparent
                // or fully opaque alpha.
                p[3] = std::uint8_t(1 + random() % 254);
            } else {
                // Cells of 37 x 23 pixels cycle through five bands: 0 and 1 are transparent, 2 and
                // 3 opaque, 4 an edge with alpha 1..254. On the top row x = 10 falls in band 0, x
                // = 80 in band 2 and x = 150 in band 4.
                const int band = (x / 37 + y / 23) % 5;
                p[3] = band == 0 || band == 1 ? 0 : band == 4 ? std::uint8_t(1 + random() % 254) : 255;
            }
        }
    return image;
}

std::unique_ptr<ImageBRGB> makeRgb(int w, int h)
{
    // Fills the pixels as one block, which needs rows exactly w * 3 bytes apart. The widths used
    // here are multiples of 4, so rounding a row up to 4 bytes would add no gap.
    auto image = ImageBRGB::create(w, h);
    std::mt19937 random(2);
    for (int i = 0; i < w * h * 3; ++i)
        image->data[i] = std::uint8_t(random());
    return image;
}

// pixman composites premultiplied colours; its copy of the source is premultiplied once.
std::unique_ptr<ImageBARGB> premultiplied(const ImageBARGB& image)
{
    auto copy = ImageBARGB::create(image.width, image.height);
    for (int i = 0; i < image.width * image.height; ++i) {
        const std::uint8_t* s = image.data + 4 * i;
        std::uint8_t* d = copy->data + 4 * i;
        // Adding 127 rounds to the nearest value: colour 200 with alpha 128 gives (25600 + 127) /
        // 255 = 100. Alpha 255 leaves the colour as it is and alpha 0 makes it 0.
        for (int k = 0; k < 3; ++k)
            d[k] = std::uint8_t((s[k] * s[3] + 127) / 255);
        d[3] = s[3];
    }
    return copy;
}

// The view shares the image's pixels and doesn't own them, so the image must outlive it. The
// caller releases the view with pixman_image_unref.
pixman_image_t* pixmanView(const ImageBitmap& image, pixman_format_code_t format)
{
    return pixman_image_create_bits(format, image.width, image.height,
                                    reinterpret_cast<std::uint32_t*>(image.data), image.pitch);
}

// Shares the pixels like pixmanView; SDL_FreeSurface frees the surface and leaves the pixels to
// the image. The depth follows from the image: 4 bytes per pixel give 32 bits, 3 give 24.
SDL_Surface* sdlView(const ImageBitmap& image, std::uint32_t format)
{
    return SDL_CreateRGBSurfaceWithFormatFrom(image.data, image.width, image.height, image.bytesPerPixel * 8,
                                              image.pitch, format);
}

// pixman's coordinates are 16.16 fixed point: 0.4 becomes 26214, which is 0.4 * 65536 with the
// fraction cut off.
pixman_fixed_t fixed(double value)
{
    return pixman_double_to_fixed(value);
}

// --- ARGB onto 24-bit: draw (alpha) and drawBlend (alpha * opacity) ---

void ours_Draw(benchmark::State& state, Alpha kind, int opacity)
{
    auto source = makeArgb(kind);
    auto target = makeRgb(Width, Height);
    for (auto _ : state) {
        // The target isn't refilled between iterations, so each pass blends over the result of the
        // one before; the pixman and SDL versions do the same.
        target->drawBlend(*source, 0, 0, 0, 0, Width, Height, opacity);
        // Makes the compiler treat the pixels as read here, so it can't drop or merge the writes
        // of a pass.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Width * Height);
}

// The counterpart of ours_Draw: the same picture and opacity, with the opacity given as a solid
// mask. The premultiplied copy is made before the loop and isn't timed.
void pixman_Over(benchmark::State& state, Alpha kind, int opacity)
{
    auto source = premultiplied(*makeArgb(kind));
    auto target = makeRgb(Width, Height);
    // pixman names the channels from the top of the native word, so on a little-endian machine
    // both formats lie in memory as blue, green, red, with alpha in the fourth byte of the 32-bit
    // one.
    pixman_image_t* src = pixmanView(*source, PIXMAN_a8r8g8b8);
    pixman_image_t* dst = pixmanView(*target, PIXMAN_r8g8b8);
    // Multiplying by 257 widens 8 bits to 16 over the full range: 255 becomes 65535 and 128
    // becomes 32896. The mask acts through its alpha, so its colour can stay 0.
    pixman_color_t grey = {0, 0, 0, std::uint16_t(opacity * 257)};
    // At full opacity there is no mask, so pixman isn't charged for a multiplication that changes
    // nothing.
    pixman_image_t* mask = opacity >= 255 ? nullptr : pixman_image_create_solid_fill(&grey);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, Width, Height);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Width * Height);
    // pixman_image_unref doesn't accept null, and the mask is null at opacity 255.
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

// SDL blends colours that aren't premultiplied, so it takes the same source as ours_Draw without a
// converted copy.
void sdl_Blit(benchmark::State& state, Alpha kind, int opacity)
{
    auto source = makeArgb(kind);
    auto target = makeRgb(Width, Height);
    SDL_Surface* src = sdlView(*source, SDL_PIXELFORMAT_ARGB8888);
    // BGR24 names bytes in memory order, while ARGB8888 names them from the top of a 32-bit word;
    // on a little-endian machine both put blue first.
    SDL_Surface* dst = sdlView(*target, SDL_PIXELFORMAT_BGR24);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    // Multiplies each pixel's alpha: 255 leaves it as it is, 128 about halves it.
    SDL_SetSurfaceAlphaMod(src, std::uint8_t(opacity));
    for (auto _ : state) {
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Width * Height);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

// --- 24-bit row copy ---

constexpr int CopyWidth = 1024, CopyHeight = 768;

// Whole pictures (one block) or an inner rectangle (rows with gaps between them).
void ours_Copy(benchmark::State& state, int inset)
{
    auto source = makeRgb(CopyWidth, CopyHeight);
    auto target = makeRgb(CopyWidth, CopyHeight);
    // An inset of 13 leaves 998 x 742 pixels: each row copies 2994 of its 3072 bytes and skips 78
    // before the next one.
    const int w = CopyWidth - 2 * inset, h = CopyHeight - 2 * inset;
    for (auto _ : state) {
        target->draw(*source, inset, inset, inset, inset, w, h);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h * 3);
}

void memcpy_Copy(benchmark::State& state, int inset)
{
    auto source = makeRgb(CopyWidth, CopyHeight);
    auto target = makeRgb(CopyWidth, CopyHeight);
    const int w = CopyWidth - 2 * inset, h = CopyHeight - 2 * inset;
    for (auto _ : state) {
        // With no inset the rows touch, so one memcpy of 1024 * 768 * 3 = 2359296 bytes does the
        // whole picture. Otherwise each row is copied by itself, so that the border isn't written.
        if (inset == 0)
            std::memcpy(target->data, source->data, std::size_t(CopyWidth) * CopyHeight * 3);
        else
            for (int y = inset; y < inset + h; ++y)
                std::memcpy(target->pixelAddress(inset, y), source->pixelAddress(inset, y),
                            std::size_t(w) * 3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h * 3);
}

// --- scaling and rotation of a 24-bit picture ---

constexpr int ScaleFromW = 320, ScaleFromH = 240, ScaleToW = 800, ScaleToH = 600;

enum class Scale { Nearest, Smooth };

// Enlarges 320 x 240 to 800 x 600, 2.5 times each way; the target rectangle comes before the
// source rectangle in both calls.
void ours_Stretch(benchmark::State& state, Scale kind)
{
    auto source = makeRgb(ScaleFromW, ScaleFromH);
    auto target = makeRgb(ScaleToW, ScaleToH);
    for (auto _ : state) {
        if (kind == Scale::Nearest)
            target->stretch(*source, 0, 0, ScaleToW, ScaleToH, 0, 0, ScaleFromW, ScaleFromH);
        else
            target->stretchSmooth(*source, 0, 0, ScaleToW, ScaleToH, 0, 0, ScaleFromW, ScaleFromH);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ScaleToW * ScaleToH);
}

void pixman_Stretch(benchmark::State& state, Scale kind)
{
    auto source = makeRgb(ScaleFromW, ScaleFromH);
    auto target = makeRgb(ScaleToW, ScaleToH);
    pixman_image_t* src = pixmanView(*source, PIXMAN_r8g8b8);
    pixman_image_t* dst = pixmanView(*target, PIXMAN_r8g8b8);
    pixman_transform_t transform;
    // The transform leads from target to source, so enlarging 2.5 times needs the inverse: 320 /
    // 800 = 0.4 and 240 / 600 = 0.4.
    pixman_transform_init_scale(&transform, fixed(double(ScaleFromW) / ScaleToW),
                                fixed(double(ScaleFromH) / ScaleToH));
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, kind == Scale::Nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                            nullptr, 0);
    // The centre of target pixel 0 lands at 0.2 in the source, nearer the edge than the first
    // pixel's centre at 0.5, so bilinear filtering reaches outside. Padding repeats the edge pixel
    // there instead of mixing in transparent ones.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, ScaleToW, ScaleToH);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ScaleToW * ScaleToH);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

// Turned by 0.5 radians, the 384-pixel square spans about 384 * (0.878 + 0.479) = 521 pixels, so
// it fits in the 600-pixel target without being clipped.
constexpr int RotateSize = 384, RotateTarget = 600;
constexpr double RotateAngle = 0.5; // radians

void ours_Rotate(benchmark::State& state)
{
    auto source = makeRgb(RotateSize, RotateSize);
    auto target = makeRgb(RotateTarget, RotateTarget);
    // (600 - 384) / 2 = 108 centres the picture; its pivot at 192 then falls on 108 + 192 = 300,
    // the centre of the target.
    const int at = (RotateTarget - RotateSize) / 2;
    for (auto _ : state) {
        target->drawRotated(*source, at, at, RotateSize, RotateSize, 0, 0, RotateSize, RotateSize,
                            RotateSize / 2, RotateSize / 2, RotateAngle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * RotateSize * RotateSize);
}

void pixman_Rotate(benchmark::State& state)
{
    auto source = makeRgb(RotateSize, RotateSize);
    auto target = makeRgb(RotateTarget, RotateTarget);
    pixman_image_t* src = pixmanView(*source, PIXMAN_r8g8b8);
    pixman_image_t* dst = pixmanView(*target, PIXMAN_r8g8b8);
    // Target to source: turn back by the angle about the centre of the target.
    const double c = std::cos(RotateAngle), s = std::sin(RotateAngle), centre = RotateTarget / 2.0;
    const double half = RotateSize / 2.0;
    // The last column moves the centres onto each other: target point (300, 300) comes out at
    // (192, 192), since the terms with c and s cancel in both rows.
    pixman_transform_t transform = {{{fixed(c), fixed(s), fixed(half - c * centre - s * centre)},
                                     {fixed(-s), fixed(c), fixed(half + s * centre - c * centre)},
                                     {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Outside the picture nothing is drawn: the over operator with transparent out-of-range pixels.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    for (auto _ : state) {
        // Covers the whole target, because the turned corners reach beyond the 384 x 384 square in
        // the middle.
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, RotateTarget,
                                 RotateTarget);
        benchmark::ClobberMemory();
    }
    // Counts the picture's pixels and not the target's, as ours_Rotate does, so that both rates
    // have the same base.
    state.SetItemsProcessed(state.iterations() * RotateSize * RotateSize);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

// The second argument becomes the part of the name after the slash. printRatios pairs cases by it,
// so it must be spelled alike for each library.
BENCHMARK_CAPTURE(ours_Draw, sprite, Alpha::Sprite, 255);
BENCHMARK_CAPTURE(pixman_Over, sprite, Alpha::Sprite, 255);
BENCHMARK_CAPTURE(sdl_Blit, sprite, Alpha::Sprite, 255);
BENCHMARK_CAPTURE(ours_Draw, translucent, Alpha::Translucent, 255);
BENCHMARK_CAPTURE(pixman_Over, translucent, Alpha::Translucent, 255);
BENCHMARK_CAPTURE(sdl_Blit, translucent, Alpha::Translucent, 255);
BENCHMARK_CAPTURE(ours_Draw, blend128, Alpha::Sprite, 128);
BENCHMARK_CAPTURE(pixman_Over, blend128, Alpha::Sprite, 128);
BENCHMARK_CAPTURE(sdl_Blit, blend128, Alpha::Sprite, 128);
BENCHMARK_CAPTURE(ours_Copy, whole, 0);
BENCHMARK_CAPTURE(memcpy_Copy, whole, 0);
BENCHMARK_CAPTURE(ours_Copy, rect, 13);
BENCHMARK_CAPTURE(memcpy_Copy, rect, 13);
BENCHMARK_CAPTURE(ours_Stretch, nearest, Scale::Nearest);
BENCHMARK_CAPTURE(pixman_Stretch, nearest, Scale::Nearest);
BENCHMARK_CAPTURE(ours_Stretch, bilinear, Scale::Smooth);
BENCHMARK_CAPTURE(pixman_Stretch, bilinear, Scale::Smooth);
// Registered without a variant, so the names have no slash; printRatios still pairs the two.
BENCHMARK(ours_Rotate);
BENCHMARK(pixman_Rotate);

// Keeps each run's time per iteration so that the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Skips the aggregate rows of repeated runs. Repetitions share a name, so the last one's time
    // is kept.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // "ours_Draw/sprite" against "pixman_Over/sprite" and so on.
    void printRatios() const
    {
        std::printf("\nTime of ours over theirs (below 1 means ours is faster):\n");
        for (const auto& [name, time] : times) {
            if (name.rfind("ours_", 0) != 0)
                continue;
            // Takes the slash and what follows it; a name without a slash gives an empty variant,
            // which matches others without one.
            const std::string variant =
                name.substr(name.find('/') == std::string::npos ? name.size() : name.find('/'));
            for (const auto& [other, otherTime] : times) {
                // Leaves out our own cases and times that can't be divided by.
                if (other.rfind("ours_", 0) == 0 || otherTime <= 0)
                    continue;
                const std::string otherVariant =
                    other.substr(other.find('/') == std::string::npos ? other.size() : other.find('/'));
                // 2 ms for ours against 4 ms for theirs prints 0.50. A case with two rivals, such
                // as a draw, prints two lines.
                if (otherVariant == variant && sameFamily(name, other))
                    std::printf("  %-28s / %-28s %6.2f\n", name.c_str(), other.c_str(), time / otherTime);
            }
        }
    }

    std::map<std::string, double> times;

private:
    // The operation after the library prefix: ours_Draw pairs with pixman_Over and sdl_Blit.
    static bool sameFamily(const std::string& ours, const std::string& theirs)
    {
        // The 5 is the length of "ours_". "ours_Draw/sprite" gives "Draw" and "pixman_Over/sprite"
        // gives "Over". Without a slash, npos makes the count huge and substr takes the rest of
        // the name.
        const std::string a = ours.substr(5, ours.find('/') - 5),
                          b = theirs.substr(theirs.find('_') + 1, theirs.find('/') - theirs.find('_') - 1);
        // The draws are the one family named differently per library; copies, stretches and
        // rotations share their name.
        if (a == "Draw")
            return b == "Over" || b == "Blit";
        return a == b;
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, since ReportRuns fills in the times while the benchmarks execute.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
