// The layer tests' stage: a root that repaints its dirty rectangles into a
// screen picture, as the window's root does; the stage, graphic plane and
// message frame as plain components registered as the three global layers;
// the layer kinds and the four layer executors over a script harness whose
// scenario lies beside an archive of three pictures drawn here.
#pragma once

#include "baselib/image/ImageBRGB.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/ui/InputableComponent.h"
#include "engine/script/ImageCache.h"
#include "engine/stage/ColorLayer.h"
#include "engine/stage/ColorLayerCmdExecutor.h"
#include "engine/stage/ImageLayer.h"
#include "engine/stage/ImageLayerCmdExecutor.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/LayerManagerCmdExecutor.h"
#include "engine/stage/ManagedGlobalLayer.h"
#include "engine/stage/TextLayer.h"
#include "engine/stage/TextLayerCmdExecutor.h"
#include "tests/engine/decoder/Scripts.h"
#include "tests/support/ScriptHarness.h"
#include "tests/support/TempDir.h"
#include "tools/archives/IarWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace layertest {

using namespace velto::test::scripts;
using velto::test::ScriptHarness;
using velto::test::TempDir;
using zolib2::Rect;

// The background formula in pictures() relies on these sizes: its largest red is 63 * 4 = 252 and
// its largest green 47 * 5 = 235. Beyond 64 wide or 52 high, a channel would overflow its byte and
// run into its neighbour.
constexpr int StageWidth = 64;
constexpr int StageHeight = 48;

enum Command : std::uint16_t {
    CreateLayer = 256,
    RemoveLayers = 257,
    SetAttributes = 258,
    GetAttributes = 259,
    CreateImageLayer = 272,
    SetImageLayer = 273,
    CreateColorLayer = 288,
    SetColorLayer = 289,
    CreateTextLayer = 224,
    RemoveTextLayers = 225,
    SetText = 226,
    SetFont = 227,
    SetTextLayout = 228,
    SetTextScale = 229,
};

// 0x00RRGGBB pixels of a picture, with an alpha per pixel (255 for 24-bit ones).
struct Picture {
    int width, height, originX, originY;
    bool hasAlpha;
    // Both vectors run row by row from the top, so the pixel at (x, y) has index y * width + x in
    // each, and they must stay equally long.
    std::vector<std::uint32_t> rgb;
    std::vector<std::uint8_t> alpha;
};

// Entry 0: a 24-bit background of the stage's size. Entry 1: a 12 x 10
// 32-bit sprite, hotspot (2, 1), transparent, translucent and opaque parts.
// Entry 2: an 8 x 6 24-bit tile.
inline std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    // `opacity` is called only when `alpha` is set; otherwise 255 is stored for each pixel, so
    // `alpha` has an entry per pixel in both kinds of picture.
    auto make = [&](int w, int h, int ox, int oy, bool alpha, auto colour, auto opacity) {
        Picture p{w, h, ox, oy, alpha, {}, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                p.rgb.push_back(colour(x, y));
                p.alpha.push_back(alpha ? opacity(x, y) : 255);
            }
        list.push_back(std::move(p));
    };
    auto opaque = [](int, int) { return std::uint8_t(255); };
    // No two pixels share a colour, since red follows x and green follows y: (10, 10) is 0x283240.
    // A background drawn one pixel off therefore shows up in a comparison.
    make(
        StageWidth, StageHeight, 0, 0, false,
        [](int x, int y) { return std::uint32_t(x * 4) << 16 | std::uint32_t(y * 5) << 8 | 0x40; }, opaque);
    make(
        12, 10, 2, 1, true, [](int x, int y) { return 0xE0u << 16 | std::uint32_t(x * 20) << 8 | (y * 25u); },
        [](int x, int y) {
            // Columns 0 and 1 are transparent, the rest of rows 0-4 is opaque, and rows 5-9 rise
            // from 80 at x = 2 to 170 at x = 11.
            return std::uint8_t(x < 2 ? 0 : y < 5 ? 255 : 60 + x * 10);
        });
    make(
        8, 6, 0, 0, false, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0x202020u; }, opaque);
    return list;
}

// Entries are added in the order of pictures(), and scenario() refers to them by that position, so
// reordering the pictures changes what each resource shows.
inline std::vector<std::uint8_t> archive()
{
    velto::tools::IarWriter writer;
    for (const Picture& p : pictures()) {
        velto::tools::IarPicture entry;
        entry.flags = p.hasAlpha ? 0x3C : 0x1C;
        entry.originX = p.originX;
        entry.originY = p.originY;
        entry.width = p.width;
        entry.height = p.height;
        const int bytes = p.hasAlpha ? 4 : 3;
        // Rows are packed without padding: 12 * 4 = 48 bytes for the sprite, 8 * 3 = 24 for the
        // tile. The loop below appends pixels with no gap between rows, so the two must agree.
        entry.pitch = p.width * bytes;
        for (std::size_t i = 0; i < p.rgb.size(); ++i) {
            // The bytes go out as blue, green, red and then alpha if there is one: 0x283240 is
            // stored as 40, 32, 28 in hexadecimal.
            entry.pixels.push_back(std::uint8_t(p.rgb[i]));
            entry.pixels.push_back(std::uint8_t(p.rgb[i] >> 8));
            entry.pixels.push_back(std::uint8_t(p.rgb[i] >> 16));
            if (p.hasAlpha)
                entry.pixels.push_back(p.alpha[i]);
        }
        writer.add(std::move(entry));
    }
    return writer.build();
}

// The values follow the order of the archiveResource calls in scenario(); scripts pass them as the
// resource parameter, so both lists must change together.
enum Resource { Background = 0, Sprite = 1, Tile = 2, Missing = 3 };

// The resources of the pictures, and one whose archive entry does not exist.
inline ScenarioBuilder scenario()
{
    ScenarioBuilder s;
    s.archiveResource("bg", "image", "file-iar", "layers.iar", 0);
    s.archiveResource("sprite", "image", "file-iar", "layers.iar", 1);
    s.archiveResource("tile", "image", "file-iar", "layers.iar", 2);
    // The archive holds entries 0 to 2, so entry 9 lets a test name a declared resource whose
    // picture cannot be found.
    s.archiveResource("missing", "image", "file-iar", "layers.iar", 9);
    // Order matters here too: the input tests address "a" and "b" as variables 0 and 1.
    s.intVariable("a");
    s.intVariable("b");
    s.intVariable("c");
    s.boolVariable("found");
    s.boolVariable("other");
    return s;
}

using Bytes = std::vector<std::uint8_t>;

// The bytes are copied into a vector because the stream's buffer ends with this function; two
// records can then be compared with ==.
inline Bytes saved(qor::ContextHolder& holder)
{
    zolib2::ByteArrayOutputStream out;
    holder.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

inline Bytes saved(qor::ManagedLayer& layer)
{
    zolib2::ByteArrayOutputStream out;
    layer.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

// True when the record loads and is read to its end.
inline bool loaded(qor::ContextHolder& holder, const Bytes& bytes)
{
    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    // Checking the remainder catches a load that succeeds but reads fewer bytes than save wrote,
    // which would misplace whatever followed in a larger record.
    return holder.load(in) && in.remaining() == 0;
}

// Invalidation and painting are kept apart: rectangles gather in `dirty` until repaintDirty() is
// called. A change that forgets to invalidate its area leaves the old pixels in `screen`, where
// pixel() exposes it.
class ScreenRoot : public zolib2::InputableComponent {
public:
    ScreenRoot() : screen(zolib2::ImageBRGB::create(StageWidth, StageHeight))
    {
        setBounds(0, 0, StageWidth, StageHeight);
        setVisible(true);
    }
    void addDirtyRect(const Rect& rect, Component* paintFrom) override { dirty.push_back({rect, paintFrom}); }
    // Only what was invalidated reaches the screen.
    void repaintDirty()
    {
        for (const auto& [rect, from] : dirty) {
            // Parts outside the stage are cut off: (60, 40) sized 10 x 10 becomes 4 x 8. A
            // rectangle wholly outside is skipped.
            Rect r = rect.intersect(Rect{0, 0, StageWidth, StageHeight});
            if (r.isEmpty())
                continue;
            // Components may paint their full area, as StagePlane does, so the clip is what keeps
            // pixels outside the dirty rectangle unchanged.
            screen->setClip(r.x, r.y, r.width, r.height);
            paintTo(*screen, from);
        }
        screen->resetClip();
        dirty.clear();
    }
    // The top byte is masked off so that the result compares directly with the 0x00RRGGBB values
    // in Picture::rgb.
    std::uint32_t pixel(int x, int y) const { return screen->getPixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<zolib2::ImageBRGB> screen;
    std::vector<std::pair<Rect, Component*>> dirty;
};

// The stage plane paints black behind everything, as the real one does.
class StagePlane : public zolib2::InputableComponent {
public:
    void paint(zolib2::Image& target) override { target.fillRect(0, 0, getWidth(), getHeight(), 0); }
};

// A complete layer setup without a window: the script harness drives the executors, they change
// `layers`, and the results are read from `root` or through layer() and value(). Members are built
// in declaration order, so `dir` must precede `harness`, and `layers` the executors that receive
// its address.
struct LayerRig {
    explicit LayerRig(const ScenarioBuilder& s = scenario())
        : harness(s, ScriptHarness::Options{.textExecutor = false, .coreExecutors = true}, prepare(dir)),
          imageLayers(&harness.scenario(), &layers), colorLayers(&layers), textLayers(&layers),
          managerCommands(&layers, &harness.variables())
    {
        harness.scenario().setImageCache(&images);
        stage->setBounds(0, 0, StageWidth, StageHeight);
        stage->setOpaque(true);
        stage->setVisible(true);
        graph->setBounds(0, 0, StageWidth, StageHeight);
        graph->setDepth(1000);
        graph->setVisible(true);
        frame->setBounds(0, 0, StageWidth, StageHeight);
        frame->setVisible(true);
        root.addChild(stage.get());
        stage->addChild(graph.get());
        stage->addChild(frame.get());
        // The global layers take negative ids, apart from the positive ones the input scripts give
        // their own layers: -1 is the stage, -2 the frame, -3 the graphic plane.
        layers.addGlobalLayer(-1, std::make_shared<qor::ManagedGlobalLayer>(stage));
        layers.addGlobalLayer(-2, std::make_shared<qor::ManagedGlobalLayer>(frame));
        layers.addGlobalLayer(-3, std::make_shared<qor::ManagedGlobalLayer>(graph));
        layers.addLayerType(std::make_shared<qor::ImageLayerType>(&harness.scenario()));
        layers.addLayerType(std::make_shared<qor::ColorLayerType>());
        layers.addLayerType(std::make_shared<qor::TextLayerType>(&harness.scenario()));
        for (qor::CodeCmdExecutor* e : std::initializer_list<qor::CodeCmdExecutor*>{
                 &managerCommands, &imageLayers, &colorLayers, &textLayers})
            harness.decoder().registerExecutor(e);
        // Painting once here empties the dirty list filled during setup, so the repaint in run()
        // covers just what came afterwards.
        root.repaintDirty();
    }
    ~LayerRig()
    {
        // Layers are reset while the scenario still has its image cache; only then is the cache
        // detached.
        layers.reset();
        harness.scenario().setImageCache(nullptr);
    }

    // Called from the initialiser of `harness`, so the archive is on disk before the harness
    // receives the directory.
    static const std::string& prepare(const TempDir& dir)
    {
        dir.write("layers.iar", archive());
        return dir.path();
    }

    // Runs the script to its end, then repaints what changed.
    void run()
    {
        // These are EXPECTs, so a script that fails is reported and the screen is still repainted
        // for the checks that follow.
        EXPECT_TRUE(harness.run());
        EXPECT_EQ(harness.normalEnd(), std::optional<bool>(true));
        root.repaintDirty();
    }

    // Gives null both for an unknown id and for a layer of another kind. The pointer does not own
    // the layer and must not be kept past its removal.
    template <class T> T* layer(int id) { return dynamic_cast<T*>(layers.getLayer(id).get()); }
    int value(int id, int attribute)
    {
        std::shared_ptr<qor::ManagedLayer> l = layers.getLayer(id);
        // A missing layer or one without an animation target also yields 0, so a test expecting 0
        // should check separately that the layer exists.
        return l && l->getAnimationTarget() ? l->getAnimationTarget()->getValue(attribute) : 0;
    }

    TempDir dir;
    qor::ImageCache images;
    ScriptHarness harness;
    ScreenRoot root;
    std::shared_ptr<StagePlane> stage = std::make_shared<StagePlane>();
    std::shared_ptr<zolib2::InputableComponent> graph = std::make_shared<zolib2::InputableComponent>();
    std::shared_ptr<zolib2::InputableComponent> frame = std::make_shared<zolib2::InputableComponent>();
    qor::LayerManager layers;
    qor::ImageLayerCmdExecutor imageLayers;
    qor::ColorLayerCmdExecutor colorLayers;
    qor::TextLayerCmdExecutor textLayers;
    qor::LayerManagerCmdExecutor managerCommands;
};

} // namespace layertest
