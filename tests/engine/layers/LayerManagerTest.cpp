// The layer manager: the tree of layers by depth, registration, removal
// with its listeners, attaching, and the "LayM" record.
#include "tests/engine/layers/LayerFixture.h"

#include "baselib/stream/StreamHelpers.h"
#include "baselib/ui/Component.h"

#include <gtest/gtest.h>

#include <climits>

namespace layertest {
namespace {

using qor::LayerAttribute::Depth;
using qor::LayerAttribute::Visible;
using Children = std::vector<zolib2::Component*>;

// The values are committed before the layer is attached, so its depth is already in force when the
// parent gives it a place. The attach result is not checked: with a parentId that is not
// registered, the layer is still registered but has no parent.
std::shared_ptr<qor::ColorLayer> colorLayer(LayerRig& rig, int id, int depth, int parentId)
{
    auto layer = std::make_shared<qor::ColorLayer>();
    layer->setValue(Depth, depth);
    layer->setValue(Visible, 1);
    layer->commitValues();
    EXPECT_TRUE(rig.layers.addScriptLayer(id, layer));
    rig.layers.attachToLayer(layer.get(), parentId);
    return layer;
}

std::vector<int> ids(const qor::LayerManager& layers)
{
    std::vector<int> out;
    for (const auto& [id, info] : layers.getLayers())
        out.push_back(id);
    return out;
}

// Declared before the rig: the manager tells its listeners to the end.
struct DeleteLog : qor::ManagedLayerDeleteListener {
    void layerDeleted(int id, qor::ManagedLayer* layer) override
    {
        // The id is noted before the null check, so a log without a manager still records removals
        // and just skips the lookups.
        deleted.push_back(id);
        // Told while the layer is still fully registered.
        if (!layers)
            return;
        EXPECT_EQ(layers->getLayer(id).get(), layer);
        EXPECT_TRUE(layers->findIdByComponent(layer->getComponent(), nullptr));
    }
    qor::LayerManager* layers = nullptr;
    std::vector<int> deleted;
};

TEST(LayerManager, LayersLieByDepthUnderTheirParentAndAreFoundBack)
{
    LayerRig rig;
    // Depths 10, 30 and 20 under the graphic plane give b, c, a, while the ids 5, 1 and 9 would
    // give b, a, c and the creation order a, b, c.
    auto a = colorLayer(rig, 5, 10, -3);
    auto b = colorLayer(rig, 1, 30, -3);
    auto c = colorLayer(rig, 9, 20, -3);
    auto child = colorLayer(rig, 2, 0, 5);
    // Deepest first, whatever the ids and the order of creation.
    EXPECT_EQ(rig.graph->getChildren(), (Children{b.get(), c.get(), a.get()}));
    EXPECT_EQ(child->getParent(), a.get());
    a->setValue(Depth, 40);
    a->commitValues();
    EXPECT_EQ(rig.graph->getChildren(), (Children{a.get(), b.get(), c.get()}));
    // At equal depth the later one lies in front.
    auto d = colorLayer(rig, 7, 20, -3);
    EXPECT_EQ(rig.graph->getChildren(), (Children{a.get(), b.get(), c.get(), d.get()}));

    int id = 0;
    EXPECT_TRUE(rig.layers.findIdByComponent(c.get(), &id));
    EXPECT_EQ(id, 9);
    EXPECT_TRUE(rig.layers.findIdByAnimationTarget(child.get(), &id));
    EXPECT_EQ(id, 2);
    // A plane is found by its component just like a script layer, but the root above the planes is
    // not registered. The id pointer may be null when only the yes or no matters.
    EXPECT_TRUE(rig.layers.findIdByComponent(rig.graph.get(), &id));
    EXPECT_EQ(id, -3);
    EXPECT_FALSE(rig.layers.findIdByComponent(&rig.root, nullptr));
    EXPECT_FALSE(rig.layers.findIdByAnimationTarget(nullptr, nullptr));
    EXPECT_EQ(rig.layers.getLayerComponent(-2), rig.frame.get());
    EXPECT_EQ(rig.layers.getLayer(3), nullptr);
    EXPECT_EQ(rig.layers.getLayers().at(-1)->global, true);
    EXPECT_EQ(rig.layers.getLayer(-1)->getAnimationTarget(), nullptr);
}

TEST(LayerManager, RegistrationRefusesTakenIdsNullLayersAndSecondTypes)
{
    LayerRig rig;
    auto first = std::make_shared<qor::ColorLayer>();
    EXPECT_TRUE(rig.layers.addScriptLayer(4, first));
    // A refused registration leaves the first holder of the id in place. The planes' ids count as
    // taken too, so -3 is refused although it is asked for as a global layer.
    EXPECT_FALSE(rig.layers.addScriptLayer(4, std::make_shared<qor::ColorLayer>()));
    EXPECT_FALSE(rig.layers.addGlobalLayer(-3, std::make_shared<qor::ColorLayer>()));
    EXPECT_FALSE(rig.layers.addScriptLayer(8, nullptr));
    EXPECT_EQ(rig.layers.getLayer(4), first);
    EXPECT_EQ(ids(rig.layers), (std::vector<int>{-3, -2, -1, 4}));

    // A second type under a registered name is ignored; unknown names make nothing.
    struct Impostor : qor::ManagedLayerType {
        // The impostor makes a colour layer under the text layer's name, so the cast to TextLayer
        // below tells which of the two types was asked.
        std::unique_ptr<qor::ManagedLayer> create() override { return std::make_unique<qor::ColorLayer>(); }
        std::unique_ptr<qor::ManagedLayer> restore(zolib2::InputStream&) override { return nullptr; }
        const char* typeName() const override { return "TextLayer"; }
    };
    rig.layers.addLayerType(std::make_shared<Impostor>());
    rig.layers.addLayerType(nullptr);
    EXPECT_NE(dynamic_cast<qor::TextLayer*>(rig.layers.createLayerOfType("TextLayer").get()), nullptr);
    EXPECT_EQ(rig.layers.createLayerOfType("textlayer"), nullptr);
}

TEST(LayerManager, RemovalTellsEachListenerOnceWhileTheLayerIsRegistered)
{
    struct Case {
        const char* name;
        std::function<void(qor::LayerManager&)> remove;
        std::vector<int> deleted;
    };
    // Each case starts from the ids -3, -2, -1, 0, 1, 3 and 20, where 1 and 20 are image layers
    // and 0 and 3 colour layers. The flag true spares the global layers: removeRange(-3, 0, true)
    // deletes 0 alone. The ids of a range need not exist, so 1 to 3 gives {1, 3}. A range ending
    // at INT_MAX must not be walked with an int counter that steps past the end, as that
    // overflows.
    const Case cases[] = {
        {"one", [](auto& m) { m.removeLayer(3, true); }, {3}},
        {"absent", [](auto& m) { m.removeLayer(4, true); }, {}},
        {"a kept global", [](auto& m) { m.removeLayer(-3, true); }, {}},
        {"a global", [](auto& m) { m.removeLayer(-3, false); }, {-3}},
        {"range", [](auto& m) { m.removeRange(1, 3, true); }, {1, 3}},
        {"reversed range", [](auto& m) { m.removeRange(5, 3, true); }, {}},
        {"range over the globals", [](auto& m) { m.removeRange(-3, 0, true); }, {0}},
        {"the whole int range",
         [](auto& m) { m.removeRange(INT_MIN, INT_MAX, false); },
         {-3, -2, -1, 0, 1, 3, 20}},
        {"up to the last int", [](auto& m) { m.removeRange(10, INT_MAX, true); }, {20}},
        {"by kind", [](auto& m) { m.removeByType("ImageLayer", true); }, {1, 20}},
        {"by kind, globals kept", [](auto& m) { m.removeByType("ManagedGlobalLayer", true); }, {}},
        {"by kind, globals too", [](auto& m) { m.removeByType("ManagedGlobalLayer", false); }, {-3, -2, -1}},
        {"by no kind", [](auto& m) { m.removeByType(nullptr, false); }, {}},
        {"reset", [](auto& m) { m.reset(); }, {0, 1, 3, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteLog log;
        LayerRig rig;
        log.layers = &rig.layers;
        // Adding the same listener twice must not make it hear twice: removing 3 is expected to
        // log {3}, not {3, 3}.
        rig.layers.addDeleteListener(&log);
        rig.layers.addDeleteListener(&log);
        rig.layers.addScriptLayer(0, std::make_shared<qor::ColorLayer>());
        rig.layers.addScriptLayer(1, std::make_shared<qor::ImageLayer>(&rig.harness.scenario()));
        rig.layers.addScriptLayer(3, std::make_shared<qor::ColorLayer>());
        rig.layers.addScriptLayer(20, std::make_shared<qor::ImageLayer>(&rig.harness.scenario()));
        const std::vector<int> before = ids(rig.layers);
        c.remove(rig.layers);
        // The order counts too: removals are told by ascending id.
        EXPECT_EQ(log.deleted, c.deleted);
        log.deleted.clear();
        // What should remain is the earlier list less the expected deletions, in the same order:
        // for the range 1 to 3 that is {-3, -2, -1, 0, 20}.
        std::vector<int> left;
        for (int id : before)
            if (std::find(c.deleted.begin(), c.deleted.end(), id) == c.deleted.end())
                left.push_back(id);
        EXPECT_EQ(ids(rig.layers), left);
        // What the rig's end removes is no longer checked.
        log.layers = nullptr;
    }
}

TEST(LayerManager, ARemovedParentLeavesItsChildrenRegisteredAndDetached)
{
    struct Remover : qor::ManagedLayerDeleteListener {
        qor::LayerManager* layers;
        // Removes the very id whose removal is being told, so the manager is entered again halfway
        // through its own work. That inner call must neither recurse without end nor leave the
        // outer one with an entry that is gone.
        void layerDeleted(int id, qor::ManagedLayer*) override { layers->removeLayer(id, false); }
    } remover;
    LayerRig rig;
    colorLayer(rig, 1, 0, -3);
    auto child = colorLayer(rig, 2, 0, 1);
    rig.layers.removeLayer(1, true);
    // Removal takes the layer alone, not its subtree: 2 keeps its id and its component lookup, and
    // only its parent link is cut.
    EXPECT_EQ(rig.layers.getLayer(2), child);
    EXPECT_EQ(child->getParent(), nullptr);
    int id = 0;
    EXPECT_TRUE(rig.layers.findIdByComponent(child.get(), &id));
    // A listener that removes the layer itself leaves the manager consistent.
    remover.layers = &rig.layers;
    rig.layers.addDeleteListener(&remover);
    rig.layers.removeLayer(2, true);
    EXPECT_EQ(rig.layers.getLayer(2), nullptr);
    EXPECT_FALSE(rig.layers.findIdByComponent(child.get(), nullptr));
}

TEST(LayerManager, NoLayerIsAttachedUnderItselfOrItsDescendants)
{
    LayerRig rig;
    auto a = colorLayer(rig, 1, 0, -3);
    auto b = colorLayer(rig, 2, 0, 1);
    auto c = colorLayer(rig, 3, 0, 2);
    for (int parent : {1, 2, 3}) {
        EXPECT_FALSE(rig.layers.attachToLayer(a.get(), parent)) << parent;
        // A parent that would close a loop leaves a where it was, unlike the absent parent 77
        // further down, which costs c its old place.
        EXPECT_EQ(a->getParent(), rig.graph.get()) << "nothing changes";
    }
    // The planes themselves cannot go under a layer either.
    EXPECT_FALSE(rig.layers.attachToLayer(rig.graph.get(), 3));
    EXPECT_EQ(rig.graph->getParent(), rig.stage.get());
    // Any other parent takes it; an absent one leaves it detached.
    EXPECT_TRUE(rig.layers.attachToLayer(c.get(), -2));
    EXPECT_EQ(c->getParent(), rig.frame.get());
    EXPECT_FALSE(rig.layers.attachToLayer(c.get(), 77));
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_FALSE(rig.layers.attachToLayer(nullptr, -3));
}

TEST(LayerManager, CreateLayerReplacesOnlyWhatItMayAndNeedsAParent)
{
    LayerRig rig;
    auto old = colorLayer(rig, 4, 0, -3);
    // The last argument allows an existing layer to be replaced. With true the new image layer
    // takes over id 4 and hangs on the message frame; with false, as in the next call, a taken id
    // gives null.
    auto made = rig.layers.createLayer("ImageLayer", 4, -2, false, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(rig.layers.getLayer(4), made);
    EXPECT_EQ(made->getComponent()->getParent(), rig.frame.get());

    EXPECT_EQ(rig.layers.createLayer("ImageLayer", 4, -3, false, false), nullptr) << "id taken";
    EXPECT_EQ(rig.graph->getChildren().size(), 1u) << "the refused layer left the tree";
    // Leave to replace does not reach the planes: -3 is refused even with true, and its component
    // stays.
    EXPECT_EQ(rig.layers.createLayer("ImageLayer", -3, -2, false, true), nullptr) << "a global id";
    EXPECT_NE(rig.layers.getLayerComponent(-3), nullptr);
    EXPECT_EQ(rig.layers.createLayer("NoSuchLayer", 6, -3, false, true), nullptr);
    // Unlike addScriptLayer followed by attachToLayer, which leaves a detached layer registered, a
    // missing parent fails the whole creation and id 6 stays free.
    EXPECT_EQ(rig.layers.createLayer("ImageLayer", 6, 99, false, true), nullptr) << "no parent";
    EXPECT_EQ(rig.layers.getLayer(6), nullptr);
}

// The tree of the record tests: kinds of every sort, parents among the
// planes and among the layers in both id orders, and a layer whose parent
// went away.
void buildScene(LayerRig& rig)
{
    qor::LayerManager& m = rig.layers;
    auto image = std::make_shared<qor::ImageLayer>(&rig.harness.scenario());
    image->setValue(qor::LayerAttribute::Image, Sprite);
    image->setValue(qor::LayerAttribute::X, 7);
    image->commitValues();
    m.addScriptLayer(10, image);
    m.attachToLayer(image.get(), -3);
    colorLayer(rig, 3, 5, 10);  // under a layer with a larger id
    colorLayer(rig, 12, 1, 3);  // and one with a smaller id
    colorLayer(rig, 20, 0, -2); // on the message frame
    colorLayer(rig, 30, 0, 31);
    colorLayer(rig, 31, 0, -3);
    m.removeLayer(31, true); // 30 stays, detached
    auto text = rig.layers.createLayer("TextLayer", 40, -3, false, true);
    auto* t = dynamic_cast<qor::TextLayer*>(text.get());
    t->getTextImage().setText("abc");
    t->setLayoutSize(30, 12);
    t->setValue(qor::LayerAttribute::Image, Tile);
    t->commitValues();
}

TEST(LayerRecord, RoundTripsByteForByteWithEveryParent)
{
    Bytes record;
    {
        LayerRig rig;
        buildScene(rig);
        record = saved(rig.layers);
    }
    LayerRig rig;
    ASSERT_TRUE(loaded(rig.layers, record));
    EXPECT_EQ(saved(rig.layers), record);
    EXPECT_EQ(ids(rig.layers), (std::vector<int>{-3, -2, -1, 3, 10, 12, 20, 30, 40}));
    auto parentOf = [&](int id) {
        // 999 stands for no parent and also for a parent that is not registered. Planes are
        // registered, so a layer directly on one gives -3 or -2.
        int parent = 0;
        zolib2::Component* c = rig.layers.getLayerComponent(id)->getParent();
        return c && rig.layers.findIdByComponent(c, &parent) ? parent : 999;
    };
    EXPECT_EQ(parentOf(10), -3);
    EXPECT_EQ(parentOf(3), 10);
    EXPECT_EQ(parentOf(12), 3);
    EXPECT_EQ(parentOf(20), -2);
    EXPECT_EQ(parentOf(30), 999);
    EXPECT_EQ(rig.layer<qor::ImageLayer>(10)->getResourceIndex(), Sprite);
    EXPECT_EQ(rig.layer<qor::TextLayer>(40)->getTextImage().getText(), "abc");

    // A reset leaves the planes; its record is the header alone.
    rig.layers.reset();
    EXPECT_EQ(ids(rig.layers), (std::vector<int>{-3, -2, -1}));
    // Four bytes of tag, then the version and the count, four bytes each. The planes are still
    // registered but the count is 0, so global layers are not written.
    EXPECT_EQ(saved(rig.layers), (Bytes{'L', 'a', 'y', 'M', 0, 0, 0, 0, 0, 0, 0, 0}));
}

// One entry of a hand-built record.
void entry(Bytes& out, int id, const std::string& kind, int parent, const Bytes& chunk)
{
    zolib2::ByteArrayOutputStream s;
    // The field order is id, kind, parent flag, parent id, then the kind's own chunk. The id and
    // the parent are signed, so -3 is written as 0xFFFFFFFD.
    zolib2::writeInt32(s, static_cast<std::uint32_t>(id));
    zolib2::writeString(s, kind);
    // The flag is needed because 0 is a valid script layer id and so cannot mean "none" by itself.
    // Here 999 means no parent and gives 0 for both fields.
    zolib2::writeInt32(s, parent == 999 ? 0 : 1);
    zolib2::writeInt32(s, parent == 999 ? 0 : static_cast<std::uint32_t>(parent));
    out.insert(out.end(), s.data(), s.data() + s.size());
    out.insert(out.end(), chunk.begin(), chunk.end());
}

Bytes header(std::uint32_t count)
{
    // Only the low byte of the count is filled in, so it holds for up to 255 entries. It must
    // match the number of entry() calls that follow.
    return {'L', 'a', 'y', 'M', 0, 0, 0, 0, std::uint8_t(count), 0, 0, 0};
}

TEST(LayerRecord, BrokenRecordsAreRefused)
{
    Bytes good;
    {
        LayerRig rig;
        buildScene(rig);
        good = saved(rig.layers);
    }
    // Every cut short of the end fails, wherever it falls.
    LayerRig rig;
    for (std::size_t size = 0; size < good.size(); ++size) {
        rig.layers.reset();
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(loaded(rig.layers, cut)) << "cut at " << size;
    }

    const Bytes color = saved(*std::make_shared<qor::ColorLayer>());
    Bytes badChunk = color;
    badChunk[0] = 'X';
    Bytes longName = header(1);
    zolib2::ByteArrayOutputStream s;
    zolib2::writeInt32(s, 1);
    // The length is one over the limit and that many letters really follow, so reading the name
    // would not run off the end; the limit itself has to stop it.
    zolib2::writeInt32(s, zolib2::MaxSavedStringLength + 1);
    longName.insert(longName.end(), s.data(), s.data() + s.size());
    longName.resize(longName.size() + zolib2::MaxSavedStringLength + 1, 'A');
    struct Case {
        const char* name;
        Bytes record;
    };
    // The first two differ in a single byte from the record an empty manager saves. The last two
    // get their entry after the table is built, by position, so their order here matters.
    std::vector<Case> cases = {
        {"wrong tag", {'L', 'a', 'y', 'X', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"version 1", {'L', 'a', 'y', 'M', 1, 0, 0, 0, 0, 0, 0, 0}},
        {"over-long kind name", longName},
        {"unknown kind", header(1)},
        {"bad kind chunk", header(1)},
    };
    entry(cases[3].record, 1, "SparkleLayer", -3, color);
    entry(cases[4].record, 1, "ColorLayer", -3, badChunk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.layers.reset();
        EXPECT_FALSE(loaded(rig.layers, c.record));
    }
}

TEST(LayerRecord, DamagedParentsAndIdsLeaveLayersDetachedNeverInALoop)
{
    const Bytes color = saved(*std::make_shared<qor::ColorLayer>());
    Bytes record = header(5);
    entry(record, 1, "ColorLayer", 2, color); // 1 and 2 each other's parent
    entry(record, 2, "ColorLayer", 1, color);
    entry(record, 3, "ColorLayer", 3, color);   // its own parent
    entry(record, -3, "ColorLayer", -2, color); // the graphic plane's id
    entry(record, 4, "ColorLayer", -3, color);
    LayerRig rig;
    // Damaged parents and a taken id do not fail the load, unlike a bad tag or kind; the entry for
    // -3 is skipped and the other four are kept.
    ASSERT_TRUE(loaded(rig.layers, record));
    EXPECT_EQ(ids(rig.layers), (std::vector<int>{-3, -2, -1, 1, 2, 3, 4}));
    zolib2::Component* one = rig.layers.getLayerComponent(1);
    zolib2::Component* two = rig.layers.getLayerComponent(2);
    // 1 goes under 2 although the entry of 2 comes later, so parents are joined once the layers
    // exist. Then 2 asks for 1, which now lies below it, and is left detached; 3 asks for itself
    // and is left detached too.
    EXPECT_EQ(one->getParent(), two);
    EXPECT_EQ(two->getParent(), nullptr);
    EXPECT_EQ(rig.layers.getLayerComponent(3)->getParent(), nullptr);
    EXPECT_EQ(rig.layers.getLayerComponent(-3), rig.graph.get()) << "the entry was dropped";
    EXPECT_EQ(rig.layers.getLayerComponent(4)->getParent(), rig.graph.get());
    EXPECT_EQ(rig.graph->getParent(), rig.stage.get());
}

} // namespace
} // namespace layertest
