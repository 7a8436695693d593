// One step of each transition effect on an 800 x 600 stage, drawn and
// repainted as the screen would (the dirty rectangles it reports, painted
// into a back buffer), against a memcpy of the whole frame; and a fade of
// the real stage plane over the graphic plane, one frame of a 60 Hz timer
// per step. Each is also given as its share of one core at 60 frames a second.
#include "baselib/image/ImageBRGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/ui/Component.h"
#include "engine/stage/GraphArea.h"
#include "engine/stage/ImageEffector.h"
#include "engine/stage/PlaneTransitionTimer.h"
#include "engine/stage/ScreenArea.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using zolib2::Component;
using zolib2::Image;
using zolib2::ImageBRGB;
using zolib2::Rect;

// A frame holds 800 * 600 * 3 = 1,440,000 bytes; every benchmark here reports its rate against
// that size.
constexpr int Width = 800, Height = 600;
// Full duration of the fade and of effects that run by time. At 16 a step an effect gets to 992
// after 62 steps and passes 1000 on the 63rd.
constexpr int Length = 1000;
// A 60 fps timer's elapsed time between two steps of a time-based effect.
constexpr int FrameTime = 16;

// Fills a frame with pseudo-random bytes. The seed fixes the picture, so runs compare like with
// like, and different seeds give a before and an after image that differ almost everywhere.
std::unique_ptr<ImageBRGB> noise(std::uint32_t seed)
{
    auto image = ImageBRGB::create(Width, Height);
    std::mt19937 random(seed);
    // Writes the pixels as one run of bytes, which relies on rows that follow each other without
    // padding.
    for (int i = 0; i < Width * Height * 3; ++i)
        image->data[i] = std::uint8_t(random());
    return image;
}

// The window's root: keeps the dirty rectangles and paints them, all at once past 64.
class Root : public Component {
public:
    Root() : backBuffer(ImageBRGB::create(Width, Height))
    {
        setBounds(0, 0, Width, Height);
        setOpaque(true);
        setVisible(true);
    }
    void paint(Image& target) override { target.fillRect(0, 0, Width, Height, 0); }
    // Only records the rectangle and the component to paint from; nothing is merged or drawn until
    // repaintDirty().
    void addDirtyRect(const Rect& rect, Component* paintFrom) override { dirty.push_back({rect, paintFrom}); }
    void repaintDirty()
    {
        // With 64 entries each rectangle is still painted by itself; the 65th turns the repaint
        // into a single unclipped pass over the whole tree.
        if (dirty.size() > 64) {
            backBuffer->resetClip();
            paintTo(*backBuffer);
        } else {
            for (const auto& [rect, from] : dirty) {
                // The clip has to be set before each paint, since it is what limits the work to
                // the reported rectangle.
                backBuffer->setClip(rect.x, rect.y, rect.width, rect.height);
                paintTo(*backBuffer, from);
            }
            // Without this the last rectangle's clip would stay on the back buffer.
            backBuffer->resetClip();
        }
        dirty.clear();
    }
    std::unique_ptr<ImageBRGB> backBuffer;
    std::vector<std::pair<Rect, Component*>> dirty;
};

// Stands in for the stage plane: whatever the effector draws is what the plane shows. The effector
// is only referenced and must outlive the plane.
class Plane : public Component {
public:
    explicit Plane(qor::ImageEffector& effector) : effector(effector) {}
    void paint(Image& target) override { effector.paint(target); }
    qor::ImageEffector& effector;
};

// Draws a borrowed full-size image, which must be set before the first paint because paint()
// dereferences it unchecked.
class Picture : public Component {
public:
    void paint(Image& target) override { target.draw(*image, 0, 0, 0, 0, Width, Height); }
    const ImageBRGB* image = nullptr;
};

// Holds what one effect needs. The effector is declared before the plane because the plane's
// constructor takes a reference to it. Use is begin(), then steps, then end() before the next
// begin().
struct Stage {
    Stage() : effector(Width, Height), plane(effector), before(noise(1)), after(noise(2))
    {
        plane.setBounds(0, 0, Width, Height);
        plane.setVisible(true);
        root.addChild(&plane);
        picture.setBounds(0, 0, Width, Height);
        picture.setVisible(true);
        plane.addChild(&picture);
        rule = zolib2::ImageBS::create(Width, Height);
        std::mt19937 random(3);
        // The rule is a diagonal ramp with its low four bits stirred by noise. At x = 400, y = 300
        // the ramp gives 700 * 255 / 1400 = 127, and the exclusive or leaves a value from 112 to
        // 127.
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                rule->pixelAddress(x, y)[0] =
                    std::uint8_t((x + y) * 255 / (Width + Height) ^ (random() & 15));
    }

    // The planes' side up to the first step.
    void begin(int code)
    {
        // Both captures come from the same child picture: the first while it shows the old image,
        // the second after the swap. The order matters, as each capture must see its own image.
        effector.acquire(&plane);
        picture.image = before.get();
        effector.captureBefore();
        plane.setChildrenVisible(false);
        picture.image = after.get();
        plane.setChildrenVisible(true);
        effector.captureAfter();
        // The picture is a child of the plane, so it stays hidden during the steps and leaves the
        // plane to the effector's drawing.
        plane.setChildrenVisible(false);
        if (code == qor::ImageEffector::RuleEffect)
            effector.setRule(rule, 32);
        // A negative step count marks an effect that runs by time, which gets Length instead;
        // otherwise the effect's own count is passed on.
        const int steps = effector.getStepCount(code);
        effector.start(code, steps >= 0 ? steps : Length);
        // Position 0 is drawn and repainted here, so the rectangles of the setup do not count
        // towards the first measured step.
        effector.advance(0);
        root.repaintDirty();
        position = 0;
    }
    // Undoes begin(): the effect is closed, the picture shown again and the plane released. The
    // last repaint empties the dirty list before another round.
    void end()
    {
        effector.finish();
        plane.setChildrenVisible(true);
        effector.release(&plane);
        root.repaintDirty();
    }

    Root root;
    qor::ImageEffector effector;
    Plane plane;
    Picture picture;
    std::unique_ptr<ImageBRGB> before, after;
    std::shared_ptr<zolib2::ImageBS> rule;
    // Elapsed time for effects that run by time. For the others it merely counts steps, and
    // advance() gets -1 instead.
    int position = 0;
};

// Measures one advance plus the repaint of what it dirtied. An effect is shorter than the
// benchmark's run, so it is restarted as often as needed.
void effectStep(benchmark::State& state, int code)
{
    Stage stage;
    stage.begin(code);
    const bool timeBased = stage.effector.getStepCount(code) < 0;
    for (auto _ : state) {
        // The first measured step of a timed effect passes 16, the next 32, as position 0 was
        // already drawn by begin().
        const int pos = timeBased ? stage.position + FrameTime : -1;
        stage.position += timeBased ? FrameTime : 1;
        if (stage.effector.advance(pos)) {
            // Over: start again, outside the measured time.
            state.PauseTiming();
            stage.end();
            stage.begin(code);
            state.ResumeTiming();
            continue;
        }
        stage.root.repaintDirty();
        // Makes the compiler treat the back buffer's contents as used, so the drawing cannot be
        // optimised away.
        benchmark::ClobberMemory();
    }
    // Counts a whole frame per step however little was repainted, so the rate can be set beside
    // that of memcpyFrame.
    state.SetBytesProcessed(state.iterations() * std::int64_t(Width) * Height * 3);
}

// The stage fading out to black and back in, frame by frame, over the
// graphic plane and its picture.
void stageFade(benchmark::State& state)
{
    Root root;
    qor::ImageEffector effector(Width, Height);
    qor::ScreenArea stage(&effector);
    qor::GraphArea graph(nullptr, &effector);
    Picture picture;
    auto image = noise(1);
    picture.image = image.get();
    stage.setBounds(0, 0, Width, Height);
    stage.setVisible(true);
    root.addChild(&stage);
    graph.setBounds(0, 0, Width, Height);
    graph.setDepth(1000);
    graph.setVisible(true);
    stage.addChild(&graph);
    picture.setBounds(0, 0, Width, Height);
    picture.setVisible(true);
    graph.addChild(&picture);
    root.repaintDirty();
    // Direction of the fade, turned round each time one ends, so the two directions alternate
    // through the run.
    bool fromColor = false;
    int position = 0;
    auto begin = [&] {
        stage.fade(0, fromColor, Length);
        stage.advance(0);
        root.repaintDirty();
        position = 0;
    };
    begin();
    for (auto _ : state) {
        // The position is elapsed time and grows by the real timer's interval.
        position += int(qor::PlaneTransitionTimer::FrameInterval);
        if (stage.advance(position)) {
            state.PauseTiming();
            fromColor = !fromColor;
            begin();
            state.ResumeTiming();
            continue;
        }
        root.repaintDirty();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(Width) * Height * 3);
}

// The yardstick for the closing table: one plain copy of a frame between two separate buffers.
void memcpyFrame(benchmark::State& state)
{
    auto from = noise(1), to = noise(2);
    for (auto _ : state) {
        std::memcpy(to->data, from->data, std::size_t(Width) * Height * 3);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(Width) * Height * 3);
}

// Drives both the registration and the closing table, so a code added here turns up in both.
const int codes[] = {1,   2,   3,   4,   5,   6,   8,   9,   10,  11,  12,  13,  14,  15,
                     16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
                     30,  31,  32,  33,  34,  35,  36,  108, 110, 111, 112, 113, 114, 115,
                     116, 117, 118, 119, 120, 121, 122, 200, 201, 202, 203, 300};

} // namespace

// Replaces the library's stock main because the table needs the times the reporter has gathered,
// after all benchmarks have run.
int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("memcpy_frame", memcpyFrame);
    benchmark::RegisterBenchmark("stage_fade", stageFade);
    for (int code : codes)
        benchmark::RegisterBenchmark(("effect_" + std::to_string(code)).c_str(), effectStep, code);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto frame = reporter.times.find("memcpy_frame");
    // A command-line filter may have left the memcpy out. Without it there is nothing to divide
    // by, so the table is dropped and the run still counts as a success.
    if (frame == reporter.times.end() || frame->second <= 0)
        return 0;
    // A frame of a 60 Hz display in the reporter's nanoseconds.
    const double frameTime = 1e9 / 60;
    std::printf("\nOne step drawn and repainted, over a memcpy of the 800x600 frame (%.0f us),\n"
                "and as a share of one core at 60 steps a second:\n",
                frame->second / 1000);
    // Looks a benchmark up by its registered name and prints nothing if it did not run. A step of
    // 1,666,667 ns is 10 % of the 16,666,667 ns frame.
    auto report = [&](const std::string& label, const std::string& name) {
        const auto it = reporter.times.find(name);
        if (it != reporter.times.end())
            std::printf("  %-10s  %6.2f  %5.1f %%\n", label.c_str(), it->second / frame->second,
                        100 * it->second / frameTime);
    };
    for (int code : codes)
        report("effect " + std::to_string(code), "effect_" + std::to_string(code));
    report("stage fade", "stage_fade");
    return 0;
}
