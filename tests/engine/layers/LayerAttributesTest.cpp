// The numbered attributes of image, colour and text layers: pending until
// the commit, what each number changes, the colour layer's geometry, and
// the kinds' records.
#include "tests/engine/layers/LayerFixture.h"

#include "baselib/image/Image.h"
#include "baselib/stream/StreamHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

namespace layertest {
namespace {

using namespace qor::LayerAttribute;
using zolib2::MaxCoordinate;

// One expectation for checkRows: the write made through setValue, the value kept after the commit,
// and an optional test of the component itself. A null shows means the row checks only what
// getValue returns. A row whose value gets limited or wrapped needs a shows, because without one
// checkRows takes the difference for an ignored write.
template <class Layer> struct Row {
    int attribute;
    int value;
    // getValue after the commit.
    int after;
    // True once the change shows on the component.
    std::function<bool(Layer&)> shows;
};

// One fresh layer per row: the value reads back at once, shows only after
// the commit, and reads as the layer keeps it afterwards.
template <class Layer>
void checkRows(std::function<std::shared_ptr<Layer>()> make, const std::vector<Row<Layer>>& rows)
{
    // Each row gets its own layer from make, so no row can pass or fail because of what an earlier
    // one left behind, and two rows may write the same number.
    for (const Row<Layer>& r : rows) {
        SCOPED_TRACE("attribute " + std::to_string(r.attribute));
        std::shared_ptr<Layer> layer = make();
        layer->setValue(r.attribute, r.value);
        // A row without an effect whose value reads back otherwise is a
        // write the kind ignores.
        const bool ignored = r.after != r.value && !r.shows;
        // Before the commit getValue already answers with the raw pending value: X written as
        // INT_MAX reads INT_MAX here and MaxCoordinate only after the commit. An ignored write
        // never becomes pending, so Width on an image layer, written as 30, reads 0 both times.
        EXPECT_EQ(layer->getValue(r.attribute), ignored ? r.after : r.value);
        if (r.shows) {
            // This also demands that a fresh layer does not already meet the condition, so a row
            // has to write something other than the starting state.
            EXPECT_FALSE(r.shows(*layer)) << "shown before the commit";
        }
        layer->commitValues();
        EXPECT_EQ(layer->getValue(r.attribute), r.after);
        if (r.shows) {
            EXPECT_TRUE(r.shows(*layer));
        }
    }
}

// Attributes 1 to 7, alike on every kind.
template <class Layer> std::vector<Row<Layer>> componentRows()
{
    // The two mouse attributes are missing here because the kinds start with opposite settings,
    // and a shows must be false on a fresh layer; each test adds its own rows for them. Visible is
    // a flag, so 7 is kept as 1, and X beyond the range is held at MaxCoordinate.
    return {
        {X, 10, 10, [](Layer& l) { return l.getX() == 10; }},
        {X, INT_MAX, MaxCoordinate, [](Layer& l) { return l.getX() == MaxCoordinate; }},
        {Y, -7, -7, [](Layer& l) { return l.getY() == -7; }},
        {Depth, 5, 5, [](Layer& l) { return l.getDepth() == 5; }},
        {Visible, 7, 1, [](Layer& l) { return l.isVisible(); }},
        {KeyEnabled, 1, 1, [](Layer& l) { return l.isKeyEnabled(); }},
    };
}

TEST(ImageLayer, EachAttributeByNumber)
{
    // The layers made below are built on this rig's scenario, so the rig is declared first and
    // outlives them.
    LayerRig rig;
    using L = qor::ImageLayer;
    std::vector<Row<L>> rows = componentRows<L>();
    // Angle wraps at 3600 in both directions: 3601 becomes 1 and -10 becomes 3590. A pivot is
    // limited on the negative side too, so INT_MIN becomes -MaxCoordinate. The number of a missing
    // picture is still kept as written. Width and -1 are not attributes of this kind, so writes to
    // them leave 0.
    rows.insert(rows.end(),
                {
                    {Image, Sprite, Sprite, [](L& l) { return l.getImage() && l.getImage()->width == 12; }},
                    {Image, Missing, Missing, nullptr},
                    {MouseEnabled, 1, 1, [](L& l) { return l.isMouseEnabled(); }},
                    {MouseTransparent, 0, 0, [](L& l) { return !l.isMouseTransparent(); }},
                    {Alpha, 100, 100, [](L& l) { return l.getAlpha() == 100; }},
                    {ScaleX, 4096, 4096, [](L& l) { return l.getScaleX() == 4096; }},
                    {ScaleY, 1024, 1024, [](L& l) { return l.getScaleY() == 1024; }},
                    {PivotX, 3, 3, [](L& l) { return l.getPivotX() == 3; }},
                    {PivotY, INT_MIN, -MaxCoordinate, [](L& l) { return l.getPivotY() == -MaxCoordinate; }},
                    {Angle, 3601, 1, [](L& l) { return l.getAngle() == 1; }},
                    {Angle, -10, 3590, [](L& l) { return l.getAngle() == 3590; }},
                    {HitAlphaThreshold, 128, 128, [](L& l) { return l.getHitAlphaThreshold() == 128; }},
                    {Width, 30, 0, nullptr},
                    {-1, 30, 0, nullptr},
                });
    checkRows<L>([&] { return std::make_shared<L>(&rig.harness.scenario()); }, rows);

    // A new image layer ignores the mouse and shows nothing.
    L layer(&rig.harness.scenario());
    // These starting states are what let the rows above write 1 to MouseEnabled and Visible but 0
    // to MouseTransparent.
    EXPECT_FALSE(layer.isMouseEnabled());
    EXPECT_TRUE(layer.isMouseTransparent());
    EXPECT_FALSE(layer.isVisible());
    EXPECT_EQ(layer.getValue(Image), -1);
}

TEST(ColorLayer, EachAttributeByNumber)
{
    using L = qor::ColorLayer;
    std::vector<Row<L>> rows = componentRows<L>();
    // A scale of 2048 is full size: with the starting size of 100, 1024 gives a width of 50 and
    // 4096 a height of 200. A pivot moves nothing while the scale is 2048, so its rows have no
    // shows. A colour layer has no picture, so Image stays -1, while Angle, HitAlphaThreshold and
    // 20 stay 0.
    rows.insert(rows.end(), {
                                {Image, 5, -1, nullptr},
                                {MouseEnabled, 1, 1, [](L& l) { return l.isMouseEnabled(); }},
                                {MouseTransparent, 0, 0, [](L& l) { return !l.isMouseTransparent(); }},
                                {Alpha, 128, 128, nullptr},
                                {ScaleX, 1024, 1024, [](L& l) { return l.getBounds().width == 50; }},
                                {ScaleY, 4096, 4096, [](L& l) { return l.getBounds().height == 200; }},
                                {PivotX, 10, 10, nullptr},
                                {PivotY, 10, 10, nullptr},
                                {Angle, 5, 0, nullptr},
                                {HitAlphaThreshold, 5, 0, nullptr},
                                {Width, 30, 30, [](L& l) { return l.getBounds().width == 30; }},
                                {Height, 20, 20, [](L& l) { return l.getBounds().height == 20; }},
                                {Red, 1, 1, nullptr},
                                {Green, 2, 2, nullptr},
                                {Blue, 3, 3, nullptr},
                                {20, 3, 0, nullptr},
                            });
    // Unlike the other two kinds, a colour layer is built without a scenario, so this test needs
    // no rig.
    checkRows<L>([] { return std::make_shared<L>(); }, rows);

    L layer;
    // The size of 100 by 100 belongs to a layer nobody has sized; the scale rows above depend on
    // it.
    EXPECT_EQ(layer.getBounds(), (Rect{0, 0, 100, 100}));
    EXPECT_FALSE(layer.isMouseEnabled());
    EXPECT_TRUE(layer.isMouseTransparent());
}

TEST(TextLayer, EachAttributeByNumber)
{
    LayerRig rig;
    using L = qor::TextLayer;
    std::vector<Row<L>> rows = componentRows<L>();
    // A text layer passes scale, pivot, alpha and background on to its text image, so the
    // conditions look there and not at the layer. It has no angle, so that write is ignored and
    // reads 0.
    rows.insert(
        rows.end(),
        {
            {Image, Tile, Tile, [](L& l) { return l.getTextImage().getBackgroundImage() != nullptr; }},
            {MouseEnabled, 0, 0, [](L& l) { return !l.isMouseEnabled(); }},
            {MouseTransparent, 1, 1, [](L& l) { return l.isMouseTransparent(); }},
            {Alpha, 100, 100, [](L& l) { return l.getTextImage().getAlpha() == 100; }},
            {ScaleX, 1024, 1024, [](L& l) { return l.getTextImage().getScaleX() == 1024; }},
            {ScaleY, 4096, 4096, [](L& l) { return l.getTextImage().getScaleY() == 4096; }},
            {PivotX, 8, 8, [](L& l) { return l.getTextImage().getScaleCenterX() == 8; }},
            {PivotY, 9, 9, [](L& l) { return l.getTextImage().getScaleCenterY() == 9; }},
            {Angle, 5, 0, nullptr},
        });
    checkRows<L>([&] { return std::make_shared<L>(&rig.harness.scenario()); }, rows);

    L layer(&rig.harness.scenario());
    // The reverse of the other kinds, which is why the mouse rows above write 0 to MouseEnabled
    // and 1 to MouseTransparent.
    EXPECT_TRUE(layer.isMouseEnabled());
    EXPECT_FALSE(layer.isMouseTransparent());
    EXPECT_FALSE(layer.isVisible());
}

TEST(ImageLayer, ManyAttributesChangeInOneCommitAndOneRepaint)
{
    LayerRig rig;
    auto layer = std::make_shared<qor::ImageLayer>(&rig.harness.scenario());
    rig.layers.addScriptLayer(1, layer);
    // The layer has to hang in the tree, here under the layer with id -3, for its changes to reach
    // the root's dirty list that is checked below.
    rig.layers.attachToLayer(layer.get(), -3);
    // The first pair fixes the element type, which lets the braces after it be plain.
    for (auto [n, v] : {std::pair{Image, int(Tile)}, {Visible, 1}, {X, 4}, {Y, 6}})
        layer->setValue(n, v);
    layer->commitValues();
    // Painting empties the dirty list, so the checks that follow count only what the later writes
    // cause.
    rig.root.repaintDirty();

    layer->setValue(Y, 20);
    // A pending value neither moves the layer nor asks for a repaint; both wait for commitValues.
    EXPECT_EQ(layer->getY(), 6);
    EXPECT_TRUE(rig.root.dirty.empty());
    layer->setValue(Alpha, 128);
    layer->setValue(ScaleX, 4096);
    // Y, alpha and scale take effect together. Were each applied alone, the layer would pass
    // through places in between and mark more than the two areas allowed below.
    layer->commitValues();
    EXPECT_EQ(layer->getX(), 4) << "x keeps its value";
    EXPECT_EQ(layer->getY(), 20);
    // The old and the new place, nothing per attribute.
    EXPECT_LE(rig.root.dirty.size(), 2u);
}

TEST(ColorLayer, BoundsScaleAboutThePivotComputedWide)
{
    struct Case {
        int scaleX, pivotX, width;
        int x, w;
    };
    // The left edge is pivot - pivot * scale / 2048 and the width is width * scale / 2048. For
    // scale 4096, pivot 10 and width 30 that gives 10 - 20 = -10 and 60. A negative scale keeps
    // its sign in the width, and 100 / 2048 is cut to 0. The last two products do not fit an int,
    // so they must be formed in a wider type before being limited to MaxCoordinate.
    const Case cases[] = {
        {2048, 0, 100, 0, 100},
        {1024, 100, 200, 50, 100},
        {4096, 10, 30, -10, 60},
        {-2048, 0, 100, 0, -100},
        {1, 0, 100, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, -MaxCoordinate, MaxCoordinate},
        {INT_MAX, INT_MIN, 50, MaxCoordinate, MaxCoordinate},
    };
    for (const Case& c : cases) {
        qor::ColorLayer layer;
        // All three are pending together, so the bounds come from the final combination and not
        // from the order of these writes.
        layer.setValue(ScaleX, c.scaleX);
        layer.setValue(PivotX, c.pivotX);
        layer.setValue(Width, c.width);
        layer.commitValues();
        EXPECT_EQ(layer.getBounds().x, c.x) << c.scaleX << " " << c.pivotX << " " << c.width;
        EXPECT_EQ(layer.getBounds().width, c.w) << c.scaleX << " " << c.pivotX << " " << c.width;
        // Scaling across must leave the untouched starting height alone.
        EXPECT_EQ(layer.getBounds().height, 100);
    }
}

TEST(ColorLayer, OpaqueAtFullAlphaAndRepaintedOnlyForChanges)
{
    LayerRig rig;
    auto layer = std::make_shared<qor::ColorLayer>();
    rig.layers.addScriptLayer(1, layer);
    rig.layers.attachToLayer(layer.get(), -3);
    layer->setValue(Visible, 1);
    layer->commitValues();
    // Only an alpha that counts as 255 makes the layer opaque. -1 is out of range and counts as
    // 255, while 254 already lets what lies beneath show through.
    for (auto [alpha, opaque] : {std::pair{255, true}, {254, false}, {-1, true}, {0, false}}) {
        layer->setValue(Alpha, alpha);
        layer->commitValues();
        EXPECT_EQ(layer->isOpaque(), opaque) << alpha;
    }
    // Clears the areas marked by the alpha changes, so that the next two checks see only what red
    // does.
    rig.root.repaintDirty();
    // A new colour layer's red is already 0, so this commit changes nothing and must not cost a
    // repaint.
    layer->setValue(Red, 0);
    layer->commitValues();
    EXPECT_TRUE(rig.root.dirty.empty()) << "the same red";
    layer->setValue(Red, 9);
    layer->commitValues();
    // The loop left alpha at 0, yet a changed channel still marks one area; the layer does not
    // weigh whether the change can be seen.
    EXPECT_EQ(rig.root.dirty.size(), 1u);
}

TEST(ColorLayer, ChannelsAndAlphaOutOfRangePaintAs255)
{
    struct Case {
        int red, alpha;
        std::uint32_t shown; // over the black stage
    };
    // Green and blue stay at 0x10 and 0x20. Red 300 and -5 both paint as 0xFF. Alpha 128 over
    // black roughly halves each channel: 0xC8, 0x10 and 0x20 become 0x64, 0x08 and 0x10. Alpha 999
    // paints like 255, but 0 is in range and leaves the stage black.
    const Case cases[] = {{200, 255, 0xC81020}, {300, 255, 0xFF1020}, {-5, 255, 0xFF1020},
                          {200, 128, 0x640810}, {200, 999, 0xC81020}, {200, 0, 0x000000}};
    for (const Case& c : cases) {
        // A new rig for each case gives a black stage again, which the blended colours in the
        // table assume.
        LayerRig rig;
        auto layer = std::make_shared<qor::ColorLayer>();
        for (auto [n, v] :
             {std::pair{Visible, 1}, {Red, c.red}, {Green, 0x10}, {Blue, 0x20}, {Alpha, c.alpha}})
            layer->setValue(n, v);
        // The values are committed before the layer joins the tree, so this also covers a layer
        // that is attached already filled in.
        layer->commitValues();
        rig.layers.addScriptLayer(1, layer);
        rig.layers.attachToLayer(layer.get(), -3);
        rig.root.repaintDirty();
        // The point lies inside the starting size of 100 by 100, as the layer is never sized here.
        EXPECT_EQ(rig.root.pixel(5, 5), c.shown) << c.red << " " << c.alpha;
    }
}

TEST(TextLayer, ScaleAndAlphaCommitAloneOrTogether)
{
    LayerRig rig;
    qor::TextLayer layer(&rig.harness.scenario());
    layer.setLayoutSize(40, 20);
    // Scale and alpha both end up in the text image, so committing one must not reset the other.
    // Here only the scale across changes: the width goes from 40 to 40 * 1024 / 2048 = 20, and the
    // height stays 20.
    layer.setValue(ScaleX, 1024);
    layer.commitValues();
    EXPECT_EQ(layer.getTextImage().getScaleY(), 2048);
    EXPECT_EQ(layer.getBounds(), (Rect{0, 0, 20, 20}));
    layer.setValue(Alpha, 40);
    layer.commitValues();
    EXPECT_EQ(layer.getTextImage().getAlpha(), 40);
    EXPECT_EQ(layer.getTextImage().getScaleX(), 1024);
    // Now both change in one commit. The scale across from the first commit still holds, so the
    // bounds are 20 by 10.
    layer.setValue(ScaleY, 1024);
    layer.setValue(Alpha, 80);
    layer.commitValues();
    EXPECT_EQ(layer.getBounds(), (Rect{0, 0, 20, 10}));
    EXPECT_EQ(layer.getTextImage().getAlpha(), 80);
}

TEST(LayerGeometry, ExtremeValuesFromScriptsStayInsideTheTreesRange)
{
    // Under the sanitizers any overflow in the tree's or the painters'
    // arithmetic would stop the test.
    LayerRig rig;
    auto text = rig.layers.createLayer("TextLayer", 1, -3, false, true);
    dynamic_cast<qor::TextLayer*>(text.get())->getTextImage().setText("AB");
    dynamic_cast<qor::TextLayer*>(text.get())->setLayoutSize(40, 20);
    auto image = rig.layers.createLayer("ImageLayer", 2, -3, false, true);
    // The colour layer hangs under the image layer, so its extreme position adds to that of a
    // parent which is extreme as well.
    auto color = rig.layers.createLayer("ColorLayer", 3, 2, false, true);
    const std::pair<qor::ManagedLayer*, std::vector<std::pair<int, int>>> changes[] = {
        {text.get(), {{Visible, 1}, {X, INT_MAX}, {ScaleX, INT_MAX}, {ScaleY, INT_MAX}, {PivotX, INT_MIN}}},
        {image.get(),
         {{Visible, 1}, {Image, Sprite}, {Y, INT_MIN}, {ScaleX, INT_MAX}, {PivotY, INT_MAX}, {Angle, 10}}},
        {color.get(), {{Visible, 1}, {X, INT_MIN}, {Width, INT_MAX}, {ScaleX, INT_MAX}, {PivotX, INT_MAX}}},
    };
    // The limits are checked on the stored bounds and positions after one commit per layer, before
    // any painting uses them.
    for (const auto& [layer, values] : changes) {
        for (auto [n, v] : values)
            layer->getAnimationTarget()->setValue(n, v);
        layer->getAnimationTarget()->commitValues();
        const Rect& b = layer->getComponent()->getBounds();
        // The values are widened to 64 bits first, because negating INT_MIN as an int would itself
        // overflow.
        for (std::int64_t v :
             {std::int64_t{b.x}, std::int64_t{b.y}, std::int64_t{b.width}, std::int64_t{b.height},
              std::int64_t{layer->getComponent()->getX()}, std::int64_t{layer->getComponent()->getY()}})
            EXPECT_LE(v < 0 ? -v : v, MaxCoordinate) << layer->typeName();
    }
    rig.root.repaintDirty();
    // The clip is dropped so that the second, full paint is not held to an area set before;
    // together the two calls run both ways of painting.
    rig.root.screen->resetClip();
    rig.root.paintTo(*rig.root.screen);
}

// Each kind's chunk, made by its type and read back by it.
struct Kind {
    // The same name creates the layer, goes into the record in restored() and must come back from
    // typeName().
    const char* name;
    // Fills the layer with values unlike the starting ones, so that a field lost in saving or
    // loading shows up.
    std::function<std::shared_ptr<qor::ManagedLayer>(LayerRig&)> build;
};

// The order matters: BrokenChunksAreRefused takes the image layer as entry 0 and the text layer as
// entry 2.
std::vector<Kind> kinds()
{
    return {
        {"ImageLayer",
         [](LayerRig& rig) {
             auto l = rig.layers.createLayerOfType("ImageLayer");
             // Each number gets a different value, 9 for instance 28, so two swapped fields cannot
             // cancel out. Image is the exception, as it must name a picture the scenario has.
             for (int n = 0; n < qor::ImageLayer::AttributeCount; ++n)
                 l->getAnimationTarget()->setValue(n, n == Image ? Sprite : n * 3 + 1);
             l->getAnimationTarget()->commitValues();
             return l;
         }},
        {"ColorLayer",
         [](LayerRig& rig) {
             auto l = rig.layers.createLayerOfType("ColorLayer");
             // Negative values, such as -70 for number 10, check that signs survive the record;
             // the write to Image is ignored.
             for (int n = 0; n < qor::ColorLayer::AttributeCount; ++n)
                 l->getAnimationTarget()->setValue(n, -n * 7);
             l->getAnimationTarget()->commitValues();
             return l;
         }},
        {"TextLayer",
         [](LayerRig& rig) {
             auto l = rig.layers.createLayerOfType("TextLayer");
             auto* t = dynamic_cast<qor::TextLayer*>(l.get());
             zolib2::TextImageComponentImpl& image = t->getTextImage();
             // Four bytes above 0x7F and five plain ones make a text of 9 bytes, which the record
             // must carry unchanged.
             image.setText("\x82\xa0\x82\xa2 text");
             t->setLayoutSize(50, 16);
             t->setFaceColor(0x123456);
             t->setEdgeColor(0x654321);
             image.setSingleLine(true);
             image.setHorizontalAlign(2);
             image.setVerticalAlign(1);
             image.setLineSpacing(3);
             image.setCharSpacing(-1);
             for (int n = 0; n < qor::TextLayer::AttributeCount; ++n)
                 t->setValue(n, n == Image ? Tile : n + 1);
             t->commitValues();
             return l;
         }},
    };
}

std::shared_ptr<qor::ManagedLayer> restored(LayerRig& rig, const char* kind, const Bytes& chunk)
{
    // The manager's load reads an entry's chunk through its type.
    Bytes record = {'L', 'a', 'y', 'M', 0, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0};
    // After the tag come four-byte numbers, low byte first: a zero, the count 1 and the id 9. The
    // name follows with its own length, of which only the low byte is filled in, so it must stay
    // under 256 bytes.
    const std::string name = kind;
    record.push_back(std::uint8_t(name.size()));
    record.insert(record.end(), {0, 0, 0});
    record.insert(record.end(), name.begin(), name.end());
    record.insert(record.end(), 8, 0);
    record.insert(record.end(), chunk.begin(), chunk.end());
    // Without the reset, a layer 9 left by an earlier call could be returned in place of the one
    // just read.
    rig.layers.reset();
    // Null stands for a refused record, which is what the tests for broken chunks look for.
    return loaded(rig.layers, record) ? rig.layers.getLayer(9) : nullptr;
}

TEST(LayerChunks, RoundTripByteForByte)
{
    LayerRig rig;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        const Bytes chunk = saved(*k.build(rig));
        std::shared_ptr<qor::ManagedLayer> back = restored(rig, k.name, chunk);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->typeName(), k.name);
        // Comparing a second save with the first covers each saved field without listing them.
        EXPECT_EQ(saved(*back), chunk);
    }
    // Pictures go by name: an image layer without one saves the empty name.
    const Bytes empty = saved(*rig.layers.createLayerOfType("ImageLayer"));
    EXPECT_EQ(Bytes(empty.begin(), empty.begin() + 12), (Bytes{'I', 'm', 'g', 'L', 0, 0, 0, 0, 0, 0, 0, 0}));
    // Tag, a zero and the name's length take 12 bytes. The 14 numbers after them are the
    // attributes without Image, which the name replaces: 68 bytes in all.
    EXPECT_EQ(empty.size(), 12u + 14 * 4);
    EXPECT_EQ(restored(rig, "ImageLayer", empty)->getAnimationTarget()->getValue(Image), -1);
    // A colour layer's values always start with -1.
    const Bytes color = saved(*rig.layers.createLayerOfType("ColorLayer"));
    // Tag and version take 8 bytes and the 20 values 80. Image is stored too, as the -1 checked
    // next.
    EXPECT_EQ(color.size(), 88u);
    EXPECT_EQ(Bytes(color.begin() + 8, color.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(LayerChunks, BrokenChunksAreRefused)
{
    LayerRig rig;
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.name);
        const Bytes good = saved(*k.build(rig));
        // Each shorter length is tried, down to an empty chunk, so a reader that misses one end
        // check fails here.
        for (std::size_t size = 0; size < good.size(); ++size)
            EXPECT_EQ(restored(rig, k.name, Bytes(good.begin(), good.begin() + std::ptrdiff_t(size))),
                      nullptr)
                << "cut at " << size;
        Bytes tag = good, version = good;
        // Each copy is spoiled in one place, the last letter of the tag or the low byte of the
        // version, so a refusal can only come from that.
        tag[3] ^= 1;
        version[4] = 1;
        EXPECT_EQ(restored(rig, k.name, tag), nullptr);
        EXPECT_EQ(restored(rig, k.name, version), nullptr);
    }
    // A picture the scenario no longer has.
    auto withName = [](const Bytes& chunk, std::size_t at, const std::string& name) {
        Bytes out(chunk.begin(), chunk.begin() + std::ptrdiff_t(at));
        out.push_back(std::uint8_t(name.size()));
        out.insert(out.end(), {0, 0, 0});
        out.insert(out.end(), name.begin(), name.end());
        std::uint32_t old = chunk[at];
        out.insert(out.end(), chunk.begin() + std::ptrdiff_t(at + 4 + old), chunk.end());
        return out;
    };
    const Bytes image = saved(*kinds()[0].build(rig));
    // The same splice with a picture that exists must load, which shows that the next refusal is
    // due to the name.
    EXPECT_NE(restored(rig, "ImageLayer", withName(image, 8, "tile")), nullptr);
    EXPECT_EQ(restored(rig, "ImageLayer", withName(image, 8, "gone")), nullptr);
    const Bytes text = saved(*kinds()[2].build(rig));
    const std::size_t textLength = text[8];
    // The background's name stands behind the text, two layout numbers, a block of 80 bytes and
    // seven more numbers. With the text of 9 bytes that is 12 + 9 + 8 + 80 + 28 = 137.
    const std::size_t backgroundAt = 12 + textLength + 8 + 80 + 4 * 7;
    EXPECT_NE(restored(rig, "TextLayer", withName(text, backgroundAt, "bg")), nullptr);
    EXPECT_EQ(restored(rig, "TextLayer", withName(text, backgroundAt, "gone")), nullptr);
}

TEST(LayerChunks, ATextLayerRecordIsBoundedWhereItComesFromOutside)
{
    LayerRig rig;
    auto made = rig.layers.createLayerOfType("TextLayer");
    auto* fresh = dynamic_cast<qor::TextLayer*>(made.get());
    // The colour records are the colours shown, so a reload looks the same.
    EXPECT_EQ(fresh->getFaceColor(), fresh->getTextImage().getFaceColor());
    EXPECT_EQ(fresh->getEdgeColor(), fresh->getTextImage().getEdgeColor());
    Bytes chunk = saved(*made);
    // The fixed offsets below hold only while the text is empty, so a different size must stop the
    // test here.
    ASSERT_EQ(chunk.size(), 180u) << "empty text and background";
    // A layout of 2^31 - 1 square and a face filling its field.
    for (std::size_t at : {12, 16})
        std::memcpy(&chunk[at], "\xFF\xFF\xFF\x7F", 4);
    // The face takes 32 bytes, 36 into the block that starts at 20. Filling them all leaves no
    // terminator, and the load must keep 31 letters and end the field itself.
    std::memset(&chunk[20 + 36], 'F', 32);
    auto back = restored(rig, "TextLayer", chunk);
    ASSERT_NE(back, nullptr);
    auto* t = dynamic_cast<qor::TextLayer*>(back.get());
    EXPECT_EQ(t->getTextImage().getLayoutRect(),
              (Rect{0, 0, qor::TextLayer::MaxLayoutSize, qor::TextLayer::MaxLayoutSize}));
    EXPECT_EQ(t->getTextImage().getGenerator().logFont.face(), std::string(31, 'F'));
}

} // namespace
} // namespace layertest
