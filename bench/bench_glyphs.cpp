// Glyphs drawn per second by the one-glyph generator (coverage, face and edge images, blending onto
// the back buffer), with the glyph cache warm and cold, against FreeType's own binary rendering of
// the same glyphs at the canvas size.
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/Surface.h"
#include "baselib/platform/GlyphCache.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/text/CharacterGenerator2.h"
#include "baselib/text/Font.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace zolib2;

namespace {

// A page of dialogue: kana, kanji and punctuation, Shift-JIS.
const char* const page =
    "\x82\xb1\x82\xea\x82\xcd\x8e\x8e\x8c\xb1\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7\x81"
    "\x42\x8d\xa1\x93\xfa\x82\xcd\x82\xa2\x82\xa2\x93\x56\x8b\x43\x82\xc5\x82\xb7\x82\xcb"
    "\x81\x41\x8e\x84\x82\xcd\x8a\x77\x8d\x5a\x82\xd6\x8d\x73\x82\xab\x82\xdc\x82\xb7\x81"
    "\x42\x83\x65\x83\x58\x83\x67\x81\x49\x81\x75\x82\xa0\x82\xa2\x82\xa4\x81\x76";

std::vector<std::uint16_t> pageCodes()
{
    std::vector<std::uint16_t> codes;
    for (const char* p = page;;) {
        platform::ShiftJisChar ch = platform::readShiftJis(p);
        if (ch.length == 0)
            break;
        codes.push_back(ch.code);
        p += ch.length;
    }
    return codes;
}

CharacterGenerator2::LogFont messageFont(int edgeMode, bool vertical)
{
    CharacterGenerator2::LogFont lf;
    lf.height = 24;
    lf.setFace(vertical ? "@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"
                        : "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");
    lf.edgeMode = edgeMode;
    lf.vertical = vertical;
    return lf;
}

void drawPage(benchmark::State& state, bool coldCache)
{
    int edgeMode = static_cast<int>(state.range(0));
    bool vertical = state.range(1) != 0;
    CharacterGenerator2 generator(64, 64, 4);
    generator.setLogFont(messageFont(edgeMode, vertical));
    generator.setFaceColor(0xFFFFFF);
    generator.setEdgeColor(0x000000);
    auto target = ImageBRGB::create(640, 480);
    size_t glyphs = pageCodes().size();
    for (auto _ : state) {
        if (coldCache) {
            state.PauseTiming();
            platform::GlyphCache::instance().clear();
            state.ResumeTiming();
        }
        generator.drawString(*target, vertical ? 600 : 10, 10, page, 4);
        benchmark::DoNotOptimize(target->data);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * glyphs));
}

void BM_GeneratorWarmCache(benchmark::State& state)
{
    drawPage(state, false);
}
void BM_GeneratorColdCache(benchmark::State& state)
{
    drawPage(state, true);
}

// FreeType loading and binary rendering of each glyph at the generator's canvas size, nothing else.
void BM_FreeTypeRender(benchmark::State& state)
{
    bool vertical = state.range(0) != 0;
    CharacterGenerator2 generator(64, 64, 4);
    generator.setLogFont(messageFont(0, vertical));
    auto font = generator.canvas->font->handle;
    std::vector<std::uint16_t> codes = pageCodes();
    for (auto _ : state)
        for (std::uint16_t code : codes)
            benchmark::DoNotOptimize(font->renderUncached(code));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * codes.size()));
}

} // namespace

BENCHMARK(BM_GeneratorWarmCache)->ArgsProduct({{0, 2}, {0, 1}});
BENCHMARK(BM_GeneratorColdCache)->ArgsProduct({{0, 2}, {0, 1}});
BENCHMARK(BM_FreeTypeRender)->Arg(0)->Arg(1);
