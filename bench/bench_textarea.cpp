// One page of the message frame (4 lines of 40 full-width characters fed one
// at a time) laid out and drawn into the text area's canvas, left-aligned,
// centred and justified, with the glyphs warm; then the page painted onto the
// back buffer. A page fed at full speed should cost well under one 60 Hz
// frame. Against a generator that renders every glyph it draws, which is what
// centred and justified lines cost without the kept glyphs.
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/text/CharacterGenerator2.h"
#include "engine/stage/FontGlyphGenerator.h"
#include "engine/stage/TextArea.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Kana, kanji and punctuation, Shift-JIS: 40 full-width characters.
const char* const line = "\x82\xb1\x82\xea\x82\xcd\x8e\x8e\x8c\xb1\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7"
                         "\x81\x42\x8d\xa1\x93\xfa\x82\xcd\x82\xa2\x82\xa2\x93\x56\x8b\x43\x82\xc5\x82\xb7"
                         "\x82\xcb\x81\x41\x8e\x84\x82\xcd\x8a\x77\x8d\x5a\x82\xd6\x8d\x73\x82\xab\x82\xdc"
                         "\x82\xb7\x81\x42\x83\x65\x83\x58\x83\x67\x81\x49\x81\x75\x82\xa0\x82\xa2\x81\x76";

std::vector<std::uint16_t> lineCodes()
{
    std::vector<std::uint16_t> codes;
    for (const char* p = line;;) {
        zolib2::platform::ShiftJisChar ch = zolib2::platform::readShiftJis(p);
        if (ch.length == 0)
            break;
        codes.push_back(ch.code);
        p += ch.length;
    }
    return codes;
}

// The plain generator: every glyph drawn is rendered again.
class RenderingGenerator : public qor::GlyphGenerator {
public:
    void setLogFont(const LogFont& font) override { generator_.setLogFont(font); }
    void setFaceColor(std::uint32_t rgb) override { generator_.setFaceColor(rgb); }
    void setEdgeColor(std::uint32_t rgb) override { generator_.setEdgeColor(rgb); }
    bool isVertical() const override { return generator_.vertical != 0; }
    int getAscent() const override { return generator_.ascent; }
    int getLineHeight() const override { return generator_.lineHeight; }
    GlyphAdvance loadGlyphMetrics(std::uint16_t code) override
    {
        generator_.loadGlyphMetrics(code);
        return generator_.getGlyphAdvance();
    }
    void drawChar(zolib2::Image& target, int x, int y, std::uint16_t code) override
    {
        generator_.drawChar(target, x, y, code, nullptr);
    }

private:
    zolib2::CharacterGenerator2 generator_{64, 64, 4};
};

// A frame-sized area with the message frame's 16-pixel font, wide enough for
// a line of the page and a few pixels for justification to spread.
std::unique_ptr<qor::TextArea> pageArea(std::unique_ptr<qor::GlyphGenerator> generator, int alignment)
{
    auto area = std::make_unique<qor::TextArea>(std::move(generator));
    qor::TextArea::LogFont font = *area->getFont();
    font.height = 16;
    area->setFont(font);
    int width = 0;
    for (std::uint16_t code : lineCodes()) {
        qor::GlyphGenerator::GlyphAdvance advance = area->getGenerator().loadGlyphMetrics(code);
        width += advance.a + advance.b + advance.c;
    }
    area->setLayoutRect({0, 0, width + 13, 100});
    area->relayout();
    area->setAlignment(alignment);
    area->setVisible(true);
    return area;
}

void feedPage(qor::TextArea& area, const std::vector<std::uint16_t>& codes)
{
    area.clearPage();
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            area.newLine();
        for (std::uint16_t code : codes)
            area.addCharacter(code);
    }
}

void layOutPage(benchmark::State& state, std::unique_ptr<qor::GlyphGenerator> generator)
{
    auto area = pageArea(std::move(generator), static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> codes = lineCodes();
    feedPage(*area, codes);
    for (auto _ : state) {
        feedPage(*area, codes);
        benchmark::DoNotOptimize(area->getCanvas()->data);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 4 * codes.size()));
}

void BM_TextAreaPage(benchmark::State& state)
{
    layOutPage(state, std::make_unique<qor::FontGlyphGenerator>());
}

void BM_TextAreaPageRenderingEveryGlyph(benchmark::State& state)
{
    layOutPage(state, std::make_unique<RenderingGenerator>());
}

// A centred page whose lines carry five ruby groups each: base and ruby fonts
// take turns in the one generator.
void BM_TextAreaRubyPage(benchmark::State& state)
{
    auto area = pageArea(std::make_unique<qor::FontGlyphGenerator>(), 2);
    std::vector<std::uint16_t> codes = lineCodes();
    // "漢字" over "かんじ"
    const std::string base = "\x8a\xbf\x8e\x9a", reading = "\x82\xa9\x82\xf1\x82\xb6";
    auto feed = [&] {
        area->clearPage();
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                area->newLine();
            for (std::size_t j = 0; j < codes.size(); ++j) {
                if (j % 8 == 0 && j + 2 <= codes.size()) {
                    area->addRubyText(base, reading);
                    ++j;
                } else {
                    area->addCharacter(codes[j]);
                }
            }
        }
    };
    feed();
    for (auto _ : state) {
        feed();
        benchmark::DoNotOptimize(area->getCanvas()->data);
    }
}

// Painting the component: the canvas blended onto the back buffer.
void BM_TextAreaPaint(benchmark::State& state)
{
    auto area = pageArea(std::make_unique<qor::FontGlyphGenerator>(), 0);
    feedPage(*area, lineCodes());
    auto backBuffer = zolib2::ImageBRGB::create(800, 600);
    for (auto _ : state) {
        area->paint(*backBuffer);
        benchmark::DoNotOptimize(backBuffer->data);
    }
}

} // namespace

// 0 left-aligned, 2 centred, 3 justified.
BENCHMARK(BM_TextAreaPage)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextAreaPageRenderingEveryGlyph)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextAreaRubyPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextAreaPaint)->Unit(benchmark::kMicrosecond);
