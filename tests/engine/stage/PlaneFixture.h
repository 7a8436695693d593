// The stage's planes for the tests of their commands: the real stage plane
// and graphic plane on one transition engine under a root that repaints its
// dirty rectangles into a screen picture, a message frame stand-in, the
// layer manager with the image and colour kinds, and the graph and screen
// executors over a script harness whose pictures are drawn here.
#pragma once

#include "baselib/image/ImageBRGB.h"
#include "baselib/ui/InputableComponent.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/ImageCache.h"
#include "engine/stage/ColorLayer.h"
#include "engine/stage/GraphArea.h"
#include "engine/stage/GraphCmdExecutor.h"
#include "engine/stage/ImageEffector.h"
#include "engine/stage/ImageLayer.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/ManagedGlobalLayer.h"
#include "engine/stage/PresetPosContainer.h"
#include "engine/stage/ScreenArea.h"
#include "engine/stage/ScreenCmdExecutor.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/ScriptHarness.h"
#include "tests/support/TempDir.h"
#include "tools/archives/IarWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace planetest {

using namespace velto::test::scripts;
using velto::test::ScriptHarness;
using velto::test::TempDir;
using zolib2::Rect;

constexpr int StageWidth = 48;
constexpr int StageHeight = 32;

enum Command : std::uint16_t {
    FadeIn = 96,
    FadeOut = 97,
    SetUpPlane = 112,
    NewScene = 113,
    Clear = 114,
    AddLayer = 115,
    RemoveLayer = 116,
    ChangeLayer = 117,
    Transition = 118,
    WaitTransition = 119,
    Shake = 120,
    ReadPreset = 121,
};

enum Resource { Day = 0, Night = 1, Rule = 2, Tile = 3 };

// The pictures' pixels, 0x00RRGGBB: two backgrounds of the stage's size, an
// 8 x 6 tile, and the rule's grey values (a ramp from left to right).
inline std::uint32_t dayPixel(int x, int y)
{
    return std::uint32_t(x * 5) << 16 | std::uint32_t(y * 7) << 8 | 0x30;
}
inline std::uint32_t nightPixel(int x, int y)
{
    return 0x10u << 16 | std::uint32_t(x * 3) << 8 | std::uint32_t(200 - y * 6);
}
inline std::uint32_t tilePixel(int x, int y)
{
    return (x + y) % 2 ? 0xF0F0F0u : 0x202020u;
}
inline std::uint8_t ruleValue(int x, int width)
{
    return std::uint8_t(x * 255 / (width - 1));
}

inline std::vector<std::uint8_t> archive()
{
    velto::tools::IarWriter writer;
    auto bitmap = [&](int w, int h, std::uint32_t (*pixel)(int, int)) {
        velto::tools::IarPicture p;
        p.width = w;
        p.height = h;
        p.pitch = w * 3;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int shift : {0, 8, 16})
                    p.pixels.push_back(std::uint8_t(pixel(x, y) >> shift));
        writer.add(std::move(p));
    };
    auto rule = [&](int w, int h) {
        velto::tools::IarPicture p;
        p.flags = 0x02;
        p.width = w;
        p.height = h;
        p.pitch = w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.pixels.push_back(ruleValue(x, w));
        writer.add(std::move(p));
    };
    bitmap(StageWidth, StageHeight, dayPixel);
    bitmap(StageWidth, StageHeight, nightPixel);
    rule(StageWidth, StageHeight);
    bitmap(8, 6, tilePixel);
    return writer.build();
}

inline ScenarioBuilder scenario()
{
    ScenarioBuilder s;
    std::uint32_t entry = 0;
    for (const char* name : {"day", "night", "rule", "tile"})
        s.archiveResource(name, "image", "file-iar", "planes.iar", entry++);
    s.intVariable("x");
    s.intVariable("y");
    return s;
}

class ScreenRoot : public zolib2::InputableComponent {
public:
    ScreenRoot(int w, int h) : screen(zolib2::ImageBRGB::create(w, h))
    {
        setBounds(0, 0, w, h);
        setVisible(true);
    }
    void addDirtyRect(const Rect& rect, Component* paintFrom) override { dirty.push_back({rect, paintFrom}); }
    // Only what was invalidated reaches the screen.
    void repaintDirty()
    {
        for (const auto& [rect, from] : dirty) {
            Rect r = rect.intersect(Rect{0, 0, screen->width, screen->height});
            if (r.isEmpty())
                continue;
            screen->setClip(r.x, r.y, r.width, r.height);
            paintTo(*screen, from);
        }
        screen->resetClip();
        dirty.clear();
    }
    std::uint32_t pixel(int x, int y) const { return screen->getPixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<zolib2::ImageBRGB> screen;
    std::vector<std::pair<Rect, Component*>> dirty;
};

struct PlaneRig {
    explicit PlaneRig(const ScenarioBuilder& s = scenario())
        : harness(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true}, prepare(dir)),
          root(StageWidth, StageHeight), effector(StageWidth, StageHeight),
          stage(std::make_shared<qor::ScreenArea>(&effector)),
          graph(std::make_shared<qor::GraphArea>(&harness.scenario(), &effector)),
          presets(&harness.scenario()),
          graphCommands(graph.get(), &speed, &harness.scenario(), &layers, &presets, &harness.variables()),
          screenCommands(stage.get(), &speed)
    {
        harness.scenario().setImageCache(&images);
        // As the environment builds the stage.
        stage->setBounds(0, 0, StageWidth, StageHeight);
        stage->setVisible(true);
        root.addChild(stage.get());
        graph->setBounds(0, 0, StageWidth, StageHeight);
        graph->setDepth(1000);
        graph->setVisible(true);
        stage->addChild(graph.get());
        frame->setBounds(0, 0, StageWidth, StageHeight);
        frame->setVisible(true);
        stage->addChild(frame.get());
        layers.addGlobalLayer(qor::LayerManager::ScreenLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(stage));
        layers.addGlobalLayer(qor::LayerManager::FrameLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(frame));
        layers.addGlobalLayer(qor::LayerManager::GraphLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(graph));
        layers.addLayerType(std::make_shared<qor::ImageLayerType>(&harness.scenario()));
        layers.addLayerType(std::make_shared<qor::ColorLayerType>());
        harness.decoder().registerExecutor(&graphCommands);
        harness.decoder().registerExecutor(&screenCommands);
        root.repaintDirty();
    }
    ~PlaneRig()
    {
        layers.reset();
        harness.scenario().setImageCache(nullptr);
    }

    static const std::string& prepare(const TempDir& dir)
    {
        dir.write("planes.iar", archive());
        return dir.path();
    }

    // Passes until the script stops or `ms` have gone by, then repaints.
    void pumpFor(std::uint32_t ms)
    {
        harness.pumpFor(ms);
        root.repaintDirty();
    }
    // Runs the script to its end, then repaints.
    void run()
    {
        EXPECT_TRUE(harness.run());
        EXPECT_EQ(harness.normalEnd(), std::optional<bool>(true));
        root.repaintDirty();
    }
    // Every pixel of the stage satisfies `expected(x, y) == shown`.
    template <class F> bool shows(F expected) const
    {
        for (int y = 0; y < StageHeight; ++y)
            for (int x = 0; x < StageWidth; ++x)
                if (root.pixel(x, y) != expected(x, y))
                    return false;
        return true;
    }
    bool showsDay() const { return shows(dayPixel); }
    bool showsNight() const { return shows(nightPixel); }
    bool showsColor(std::uint32_t rgb) const
    {
        return shows([rgb](int, int) { return rgb; });
    }
    template <class T> T* layer(int id) { return dynamic_cast<T*>(layers.getLayer(id).get()); }
    // How many print commands have run: the script's progress marks.
    std::size_t marks() { return harness.recorder().calls().size(); }
    // Starts the script and runs its first pass.
    void start()
    {
        harness.run(1);
        root.repaintDirty();
    }

    TempDir dir;
    qor::ImageCache images;
    ScriptHarness harness;
    ScreenRoot root;
    qor::ImageEffector effector;
    std::shared_ptr<qor::ScreenArea> stage;
    std::shared_ptr<qor::GraphArea> graph;
    std::shared_ptr<zolib2::InputableComponent> frame = std::make_shared<zolib2::InputableComponent>();
    qor::LayerManager layers;
    qor::PresetPosContainer presets;
    qor::ExecSpeed speed;
    qor::GraphCmdExecutor graphCommands;
    qor::ScreenCmdExecutor screenCommands;
};

// A script of commands ended by the end code, with progress marks between.
struct Script {
    Script& add(std::uint16_t command, const std::vector<Param>& params = {})
    {
        s.code().command(command, params);
        return *this;
    }
    Script& mark() { return add(Print, {}); }
    std::unique_ptr<PlaneRig> rig()
    {
        s.code().end();
        return std::make_unique<PlaneRig>(s);
    }
    ScenarioBuilder s = scenario();
};

} // namespace planetest
