// An 800 x 600 frame of six layers composed into the back buffer: the demo's
// opaque background, four translucent sprites and a translucent message
// frame, against a memcpy of the bytes the composition writes. Then one
// sprite moving, repainted through its dirty rectangles alone.
#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBRGB.h"
#include "baselib/ui/ImageDrawComponent.h"
#include "engine/script/ImageCache.h"
#include "engine/script/XekReader.h"
#include "engine/stage/ImageLayer.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/ManagedGlobalLayer.h"
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/demo/DemoPictures.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zolib2::Component;
using zolib2::ImageBRGB;
using zolib2::Rect;
using namespace qor::LayerAttribute;

constexpr int Width = 800, Height = 600;

// The window's root: keeps the dirty rectangles and paints them, all at once past 64.
class Root : public zolib2::InputableComponent {
public:
    Root() : backBuffer(ImageBRGB::create(Width, Height))
    {
        setBounds(0, 0, Width, Height);
        setVisible(true);
    }
    // Records the rectangle and paints nothing; repaintDirty does the painting later.
    void addDirtyRect(const Rect& rect, Component* paintFrom) override { dirty.push_back({rect, paintFrom}); }
    void repaintDirty()
    {
        // 64 rectangles are still painted one by one; from 65 on, a single unclipped paint
        // replaces them.
        if (dirty.size() > 64) {
            backBuffer->resetClip();
            paintTo(*backBuffer);
        } else {
            // Painting must not call addDirtyRect, since growing the vector would invalidate this
            // loop.
            for (const auto& [rect, from] : dirty) {
                Rect r = rect.intersect(Rect{0, 0, Width, Height});
                // A rectangle outside the window can intersect to a negative size, which becomes
                // an empty clip here.
                backBuffer->setClip(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
                paintTo(*backBuffer, from);
            }
            // Without this the last rectangle's clip would stay on the back buffer and cut off
            // later painting.
            backBuffer->resetClip();
        }
        dirty.clear();
    }
    std::unique_ptr<ImageBRGB> backBuffer;
    std::vector<std::pair<Rect, Component*>> dirty;
};

// Builds the demo's pictures and script in a temporary folder, then the layer tree over them, and
// holds everything until the program ends. All benchmarks share one instance.
class Scene {
public:
    Scene() : folder(makeFolder())
    {
        velto::tools::writeDemoArchives(folder, Width, Height);
        velto::tools::ScenarioBuilder s;
        // The order of these calls gives the resource numbers that add() is passed below: 0 the
        // background, 1 the figure, 2 the orb.
        s.archiveResource("day", "image", "file-iar", velto::tools::DemoBackgroundArchive, 0);
        s.archiveResource("figure", "image", "file-zpg", velto::tools::DemoSpriteArchive, 0);
        s.archiveResource("orb", "image", "file-zpg", velto::tools::DemoSpriteArchive, 1);
        const std::string path = folder + "/bench.xek5";
        if (!s.write(path) || !reader.open(path.c_str()))
            std::abort();
        reader.setImageCache(&images);

        for (auto* plane : {graph.get(), frame.get()}) {
            plane->setBounds(0, 0, Width, Height);
            plane->setVisible(true);
        }
        graph->setDepth(1000);
        root.addChild(graph.get());
        root.addChild(frame.get());
        // Sprites hang under -3, where add() attaches them, and the message frame sits in the
        // plane registered as -2.
        layers.addGlobalLayer(-3, std::make_shared<qor::ManagedGlobalLayer>(graph));
        layers.addGlobalLayer(-2, std::make_shared<qor::ManagedGlobalLayer>(frame));

        // The arguments are id, resource, x, y, depth and alpha. The background has alpha 255 and
        // the greatest depth; the four sprites have alphas of 180 to 230.
        add(0, 0, 0, 0, 100, 255);
        add(1, 1, 250, 580, 50, 220);
        add(2, 1, 560, 580, 40, 200);
        add(3, 2, 400, 160, 30, 230);
        add(4, 2, 150, 220, 20, 180);
        // The message frame: a translucent 32-bit window picture.
        auto window = std::shared_ptr<zolib2::ImageBARGB>(zolib2::ImageBARGB::create(760, 160));
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 760; ++x) {
                std::uint8_t* p = window->pixelAddress(x, y);
                p[0] = std::uint8_t(80 + y / 2);
                p[1] = std::uint8_t(40 + y / 4);
                p[2] = 30;
                // 176 of 255 is about 69 percent, so the frame has to be blended with what lies
                // under it.
                p[3] = 176;
            }
        messageFrame.setImage(window);
        // The 760 x 160 picture ends at (780, 580), inside the 800 x 600 window, so none of it is
        // cut off.
        messageFrame.setLocation(20, 420);
        messageFrame.setVisible(true);
        frame->addChild(&messageFrame);

        // The bytes a full composition writes: every layer's visible area.
        for (const auto& [id, info] : layers.getLayers())
            if (!info->global)
                touched += area(*info->layer->getComponent());
        touched += area(messageFrame);
        // Paints and clears the rectangles collected while the scene was built, so that they don't
        // count in the first measured move.
        root.repaintDirty();
    }
    ~Scene()
    {
        // The layers were given the reader's address, so they go first. The cache is declared
        // after the reader and is destroyed before it, so the reader must let go of it here.
        layers.reset();
        reader.setImageCache(nullptr);
        std::filesystem::remove_all(folder);
    }

    void composeFrame()
    {
        root.backBuffer->resetClip();
        root.paintTo(*root.backBuffer);
    }

    // The id must be one that add() registered, 0 to 4, because the result of the cast is
    // dereferenced unchecked.
    qor::ImageLayer& sprite(int id) { return *dynamic_cast<qor::ImageLayer*>(layers.getLayer(id).get()); }

    std::string folder;
    qor::XekReader reader;
    qor::ImageCache images;
    Root root;
    std::shared_ptr<zolib2::InputableComponent> graph = std::make_shared<zolib2::InputableComponent>();
    std::shared_ptr<zolib2::InputableComponent> frame = std::make_shared<zolib2::InputableComponent>();
    qor::LayerManager layers;
    zolib2::ImageDrawComponent messageFrame;
    // Bytes written by a full composition, with overlapping layers counted once for each layer.
    std::size_t touched = 0;

private:
    static std::string makeFolder()
    {
        // mkdtemp replaces the six X characters in place, so the path must end in them and be
        // writable.
        std::string path = (std::filesystem::temp_directory_path() / "velto-bench-XXXXXX").string();
        if (!mkdtemp(path.data()))
            std::abort();
        return path;
    }
    void add(int id, int resource, int x, int y, int depth, int alpha)
    {
        auto layer = std::make_shared<qor::ImageLayer>(&reader);
        for (auto [n, v] :
             {std::pair{Image, resource}, {X, x}, {Y, y}, {Depth, depth}, {Visible, 1}, {Alpha, alpha}})
            layer->setValue(n, v);
        // The values are set first and committed together, before the layer joins the tree.
        layer->commitValues();
        layers.addScriptLayer(id, layer);
        layers.attachToLayer(layer.get(), -3);
    }
    static std::size_t area(const Component& c)
    {
        std::int32_t x = 0, y = 0;
        c.getAbsoluteLocation(&x, &y);
        const Rect& b = c.getBounds();
        Rect r = Rect{x + b.x, y + b.y, b.width, b.height}.intersect(Rect{0, 0, Width, Height});
        // Three bytes per pixel of the 24-bit back buffer: a visible part of 100 x 50 gives 15000.
        // A layer wholly outside the window gives 0.
        return r.isEmpty() ? 0 : std::size_t(r.width) * r.height * 3;
    }
};

Scene& scene()
{
    // Built at the first call. The benchmarks call this before their timed loops, so the
    // construction isn't measured.
    static Scene s;
    return s;
}

void composeFrame(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.composeFrame();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(s.touched));
}

void memcpyTouched(benchmark::State& state)
{
    const std::size_t bytes = scene().touched;
    // Filling both buffers touches their memory beforehand, so the loop measures copying and not
    // the first access to new pages.
    std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

void oneSpriteMoves(benchmark::State& state)
{
    Scene& s = scene();
    // Layer 3 is the orb, placed at x = 400.
    qor::ImageLayer& orb = s.sprite(3);
    int step = 4;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        orb.setValue(X, orb.getX() + step);
        orb.commitValues();
        // The orb goes from 400 to 404 and back, so it stays in place however many iterations run.
        step = -step;
        // Must come before repaintDirty, which empties the list. Overlapping rectangles are
        // counted in full, so the counter can exceed the area really changed.
        for (const auto& [rect, from] : s.root.dirty)
            pixels += std::int64_t(std::max(rect.width, 0)) * std::max(rect.height, 0);
        s.root.repaintDirty();
        benchmark::ClobberMemory();
    }
    state.counters["dirty_pixels"] = benchmark::Counter(double(pixels) / double(state.iterations()));
}

} // namespace

int main(int argc, char** argv)
{
    // The names given here are the keys under which the reporter keeps the times; the lookups
    // below must use the same spelling.
    benchmark::RegisterBenchmark("memcpy_touched_bytes", memcpyTouched);
    benchmark::RegisterBenchmark("compose_six_layers", composeFrame);
    benchmark::RegisterBenchmark("one_sprite_moves", oneSpriteMoves);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto copy = reporter.times.find("memcpy_touched_bytes");
    // A filter on the command line can leave the memcpy out; there is then nothing to compare
    // with, and that isn't an error.
    if (copy == reporter.times.end() || copy->second <= 0)
        return 0;
    // Times are in nanoseconds, the library's default unit, so 250000 prints as 250 us.
    std::printf("\nOver a memcpy of the %zu bytes the composition writes (%.0f us):\n", scene().touched,
                copy->second / 1000);
    // Each line is a multiple of the memcpy's time: 500 us against 250 us prints 2.00. Cases that
    // were filtered out are skipped.
    for (const char* name : {"compose_six_layers", "one_sprite_moves"})
        if (const auto it = reporter.times.find(name); it != reporter.times.end())
            std::printf("  %-20s %6.2f\n", name, it->second / copy->second);
    return 0;
}
