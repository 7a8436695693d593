// The layer commands 224-229, 256-259, 272-273 and 288-289, each run by the
// decoder from an assembled script.
#include "tests/engine/layers/LayerFixture.h"

#include "baselib/image/Image.h"
#include "engine/script/VariableManager.h"

#include <gtest/gtest.h>

#include <climits>

namespace layertest {
namespace {

using namespace qor::LayerAttribute;
using Params = std::vector<Param>;

// Leaves out the global layers, so the tests can compare just the ids their scripts made. The list
// follows the manager's own order, and the expected lists are written in ascending order.
std::vector<int> scriptIds(const qor::LayerManager& layers)
{
    std::vector<int> out;
    for (const auto& [id, info] : layers.getLayers())
        if (!info->global)
            out.push_back(id);
    return out;
}

// A script of layer commands, run on a fresh rig.
struct Script {
    // Appends one command to the script; parameters keep the order given, which several commands
    // depend on.
    void add(std::uint16_t command, const Params& params) { s.code().command(command, params); }
    // Closes the script, builds a rig from it and runs it to the end, so it comes after the last
    // add. The optional hook sees the rig before the first command, for instance to preset
    // variables. The rig is returned because the layers to be checked live in it.
    std::unique_ptr<LayerRig> run(const std::function<void(LayerRig&)>& before = {})
    {
        s.code().end();
        auto rig = std::make_unique<LayerRig>(s);
        if (before)
            before(*rig);
        rig->run();
        return rig;
    }
    ScenarioBuilder s = scenario();
};

TEST(LayerManagerCommands, CreateMakesAKnownKindInPlaceOfTheOldLayer)
{
    Script script;
    // Layers 1 and 2 exist first as image layers, to show that an unknown kind leaves the old
    // layer standing while a known one replaces it.
    script.add(CreateImageLayer, {{0, num(1)}});
    script.add(CreateLayer, {{0, str("Sparkle")}, {1, num(1)}, {2, num(-3)}});
    script.add(CreateImageLayer, {{0, num(2)}});
    script.add(CreateLayer, {{0, str("ColorLayer")}, {1, num(2)}, {2, num(-2)}});
    // A parent that does not exist does not stop the creation; the layer just stays unattached.
    script.add(CreateLayer, {{0, str("TextLayer")}, {1, num(3)}, {2, num(77)}});
    script.add(CreateLayer, {{0, str("ColorLayer")}, {1, num(-3)}, {2, num(-1)}});
    // Without parameter 2 nothing is created, which is why id 4 is absent from the list at the
    // end.
    script.add(CreateLayer, {{0, str("ColorLayer")}, {1, num(4)}});
    script.add(CreateLayer, {{0, str("")}, {1, num(5)}, {2, num(-3)}});
    auto rig = script.run();
    EXPECT_NE(rig->layer<qor::ImageLayer>(1), nullptr) << "an unknown kind leaves it";
    auto* color = rig->layer<qor::ColorLayer>(2);
    ASSERT_NE(color, nullptr);
    // Id -2 is the frame and -3 the graphic plane, here and in the tests below.
    EXPECT_EQ(color->getParent(), rig->frame.get());
    EXPECT_FALSE(color->isVisible()) << "no attributes are applied";
    ASSERT_NE(rig->layer<qor::TextLayer>(3), nullptr);
    EXPECT_EQ(rig->layer<qor::TextLayer>(3)->getParent(), nullptr) << "no such parent";
    EXPECT_EQ(rig->layers.getLayerComponent(-3), rig->graph.get()) << "a global id is kept";
    EXPECT_EQ(scriptIds(rig->layers), (std::vector<int>{1, 2, 3}));
}

TEST(LayerManagerCommands, RemoveTakesIdsAndRangesInTheOrderTheyStand)
{
    struct Case {
        const char* name;
        Params params;
        std::vector<int> left;
    };
    // An end closes only a start that stands before it and uses it up: after 3 to 5 are gone, the
    // lone end 9 removes nothing, so 6 and 9 stay. A reversed range is empty. The range over all
    // ints must neither overflow nor take the global layers.
    const Case cases[] = {
        {"an end alone", {{2, num(5)}}, {3, 4, 5, 6, 9}},
        {"a range, then an end without start", {{1, num(3)}, {2, num(5)}, {2, num(9)}}, {6, 9}},
        {"ids, globals kept", {{0, num(4)}, {0, num(-3)}, {0, num(9)}}, {3, 5, 6}},
        {"the whole int range", {{1, num(INT_MIN)}, {2, num(INT_MAX)}}, {}},
        {"a reversed range", {{1, num(6)}, {2, num(3)}}, {3, 4, 5, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        for (int id : {3, 4, 5, 6, 9})
            script.add(CreateColorLayer, {{0, num(id)}});
        script.add(RemoveLayers, c.params);
        auto rig = script.run();
        EXPECT_EQ(scriptIds(rig->layers), c.left);
        // The three global layers remain in each case, even where a range or an id covers them.
        EXPECT_EQ(rig->layers.getLayers().size(), c.left.size() + 3);
    }
}

TEST(LayerManagerCommands, SetPairsNumbersWithValuesByPosition)
{
    Script script;
    script.add(CreateColorLayer, {{0, num(1)}});
    script.add(CreateColorLayer, {{0, num(2)}});
    // Three numbers, two values: x and y are set, alpha is not.
    script.add(
        SetAttributes,
        {{0, num(1)}, {2, num(X)}, {3, num(11)}, {2, num(Y)}, {2, num(Alpha)}, {3, num(12)}, {9, num(0)}});
    // With only a parent given, the command just moves layer 2 under layer 1.
    script.add(SetAttributes, {{0, num(2)}, {1, num(1)}});
    // There is no layer 40; the command must pass without stopping the script.
    script.add(SetAttributes, {{0, num(40)}, {2, num(X)}, {3, num(5)}});
    auto rig = script.run();
    EXPECT_EQ(rig->value(1, X), 11);
    EXPECT_EQ(rig->value(1, Y), 12);
    EXPECT_EQ(rig->value(1, Alpha), 255);
    EXPECT_EQ(rig->layer<qor::ColorLayer>(2)->getParent(), rig->layer<qor::ColorLayer>(1));
}

TEST(LayerManagerCommands, GetReadsIntoVariablesAndTellsWhetherTheLayerExists)
{
    // Flags and integers are numbered separately, so A and Found can both be 0 without clashing.
    enum { A = 0, B = 1, C = 2, Found = 0, Other = 1 };
    Script script;
    // Parameter 3 is x and 17 the width, so the reads further down should give 21 and 30.
    script.add(CreateColorLayer, {{0, num(1)}, {3, num(21)}, {17, num(30)}});
    // An absent layer: the flag goes false, the variables stay.
    script.add(GetAttributes, {{0, num(40)}, {1, num(Other)}, {2, num(X)}, {3, num(C)}});
    // Only the flag's low 8 bits count; the third number has no variable.
    script.add(GetAttributes, {{0, num(1)},
                               {1, num(256 + Found)},
                               {2, num(X)},
                               {3, num(A)},
                               {2, num(Width)},
                               {3, num(B)},
                               {2, num(Blue)}});
    // Other starts true and C at -1, so the test can tell a flag that was cleared from one never
    // written, and a variable left alone from one set to 0.
    auto rig = script.run([](LayerRig& r) {
        r.harness.variables().setBool(Other, true);
        r.harness.variables().setInt(C, -1);
    });
    qor::VariableManager& v = rig->harness.variables();
    EXPECT_FALSE(v.getBool(Other));
    EXPECT_EQ(v.getInt(C), -1);
    // 256 + 0 has a low byte of 0, so the flag written is Found.
    EXPECT_TRUE(v.getBool(Found));
    EXPECT_EQ(v.getInt(A), 21);
    EXPECT_EQ(v.getInt(B), 30);
}

TEST(ImageLayerCommands, CreateAppliesDefaultsOrEveryParameterGiven)
{
    Params all{{0, num(2)}, {1, num(-2)}};
    // From 2 on, parameter p sets attribute p - 2. Parameters 6 to 9 are on or off, so they get p
    // % 2, that is 0, 1, 0, 1; the others get p * 10, such as 100 for the alpha in parameter 10.
    for (int p = 2; p <= 16; ++p)
        all.push_back({std::uint8_t(p), num(p == 2 ? Sprite : p >= 6 && p <= 9 ? (p % 2) : p * 10)});
    Script script;
    script.add(CreateColorLayer, {{0, num(1)}});
    script.add(CreateImageLayer, {{0, num(1)}});
    script.add(CreateImageLayer, all);
    // Lacks parameter 0, so no layer may appear for it.
    script.add(CreateImageLayer, {{1, num(-3)}, {2, num(Sprite)}});
    auto rig = script.run();
    auto* plain = rig->layer<qor::ImageLayer>(1);
    ASSERT_NE(plain, nullptr) << "it replaced the colour layer";
    EXPECT_EQ(plain->getParent(), rig->graph.get());
    EXPECT_EQ(plain->getImage(), nullptr);
    // In the order of the attribute numbers: no picture, shown, alpha 255 and both scales at 2048,
    // which is full size. This command makes the layer visible, while CreateLayer leaves a new one
    // hidden.
    const int defaults[] = {-1, 0, 0, 0, 1, 0, 1, 0, 255, 2048, 2048, 0, 0, 0, 0};
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(rig->value(1, n), defaults[n]) << "attribute " << n;

    auto* full = rig->layer<qor::ImageLayer>(2);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getParent(), rig->frame.get());
    EXPECT_NE(full->getImage(), nullptr) << "loaded at once";
    for (int p = 3; p <= 16; ++p) {
        const int given = p >= 6 && p <= 9 ? p % 2 : p * 10;
        // Parameter 15 is the angle, which wraps at 3600; the 150 given is below that and stays as
        // it is.
        EXPECT_EQ(rig->value(2, p - 2), p == 15 ? given % 3600 : given) << "parameter " << p;
    }
    EXPECT_EQ(scriptIds(rig->layers), (std::vector<int>{1, 2})) << "no id, no layer";
}

TEST(ImageLayerCommands, SetChangesOnlyTheGivenAttributesOfAnImageLayer)
{
    Script script;
    script.add(CreateImageLayer, {{0, num(1)}, {3, num(5)}, {4, num(6)}, {10, num(100)}});
    script.add(CreateColorLayer, {{0, num(2)}});
    // The parameters stand out of order on purpose, as the result must not depend on it. X and
    // alpha are not given and keep 5 and 100.
    script.add(SetImageLayer, {{0, num(1)}, {4, num(9)}, {2, num(Tile)}, {1, num(2)}});
    // Layer 2 is a colour layer and layer 3 does not exist; both commands must do nothing.
    script.add(SetImageLayer, {{0, num(2)}, {3, num(44)}});
    script.add(SetImageLayer, {{0, num(3)}, {3, num(44)}});
    auto rig = script.run();
    auto* image = rig->layer<qor::ImageLayer>(1);
    EXPECT_EQ(image->getX(), 5);
    EXPECT_EQ(image->getY(), 9);
    EXPECT_EQ(image->getAlpha(), 100);
    EXPECT_EQ(image->getResourceIndex(), Tile);
    // The parent may be of another kind than the layer itself.
    EXPECT_EQ(image->getParent(), rig->layer<qor::ColorLayer>(2));
    EXPECT_EQ(rig->value(2, X), 0) << "not an image layer";
}

TEST(ColorLayerCommands, CreateSizesToTheParentAndTakesColoursInOrder)
{
    Script script;
    // Parameter 2 sets all three channels and 19 to 21 set one each, applied in the order they
    // stand: 0xFF0000 and then green 128 give 255, 128, 0.
    script.add(CreateColorLayer, {{0, num(1)}, {2, num(0xFF0000)}, {20, num(128)}, {15, num(7)}});
    // Blue 9 comes before the full colour and is overwritten by its 0x56. Only a width is given,
    // so the height is taken from the parent, layer 1.
    script.add(CreateColorLayer,
               {{0, num(2)}, {1, num(1)}, {21, num(9)}, {2, num(0x123456)}, {17, num(20)}, {6, num(0)}});
    script.add(CreateColorLayer, {{0, num(3)}, {1, num(99)}});
    auto rig = script.run();
    auto rgb = [&](int id) {
        return std::vector<int>{rig->value(id, Red), rig->value(id, Green), rig->value(id, Blue)};
    };
    EXPECT_EQ(rgb(1), (std::vector<int>{255, 128, 0}));
    // With no size given the layer takes that of its parent, here the graphic plane, which is as
    // large as the stage.
    EXPECT_EQ(rig->layer<qor::ColorLayer>(1)->getBounds(), (Rect{0, 0, StageWidth, StageHeight}));
    EXPECT_TRUE(rig->layer<qor::ColorLayer>(1)->isVisible());
    EXPECT_EQ(rgb(2), (std::vector<int>{0x12, 0x34, 0x56})) << "the later colour wins";
    EXPECT_EQ(rig->layer<qor::ColorLayer>(2)->getBounds(), (Rect{0, 0, 20, StageHeight}))
        << "its parent's height";
    EXPECT_FALSE(rig->layer<qor::ColorLayer>(2)->isVisible());
    auto* orphan = rig->layer<qor::ColorLayer>(3);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->getParent(), nullptr);
    // Without a parent there is no size to take over, so the starting one of 100 by 100 stays.
    EXPECT_EQ(orphan->getBounds(), (Rect{0, 0, 100, 100}));
}

TEST(ColorLayerCommands, SetAppliesGivenAttributesAndGoesToTheGraphicPlaneByDefault)
{
    Script script;
    // The layer starts on the frame, so that the move to the graphic plane by a command without
    // parameter 1 can be seen.
    script.add(CreateColorLayer, {{0, num(1)}, {1, num(-2)}});
    script.add(CreateImageLayer, {{0, num(2)}});
    // Red 5 is overwritten by the 0x01 of the full colour, then green 7 replaces its 0x02, and
    // blue keeps 0x03.
    script.add(SetColorLayer, {{0, num(1)},
                               {19, num(5)},
                               {2, num(0x010203)},
                               {20, num(7)},
                               {3, num(4)},
                               {8, num(9)},
                               {15, num(77)},
                               {17, num(10)},
                               {18, num(11)}});
    // Aimed at an image layer, so it must be ignored; otherwise the layer would move from the
    // graphic plane to the frame.
    script.add(SetColorLayer, {{0, num(2)}, {1, num(-2)}});
    auto rig = script.run();
    auto* color = rig->layer<qor::ColorLayer>(1);
    EXPECT_EQ(color->getParent(), rig->graph.get());
    EXPECT_EQ(rig->value(1, Red), 1) << "parameter 2 stood after 19";
    EXPECT_EQ(rig->value(1, Green), 7);
    EXPECT_EQ(rig->value(1, Blue), 3);
    EXPECT_EQ(rig->value(1, X), 4);
    EXPECT_TRUE(color->isMouseTransparent()) << "any non-zero";
    EXPECT_EQ(color->getBounds(), (Rect{0, 0, 10, 11}));
    EXPECT_EQ(rig->layer<qor::ImageLayer>(2)->getParent(), rig->graph.get()) << "not a colour layer";
}

TEST(TextLayerCommands, CreateAndRemoveTextLayers)
{
    Script script;
    script.add(CreateTextLayer, {{0, num(1)}});
    script.add(CreateTextLayer, {{0, num(2)}, {1, num(-2)}});
    script.add(CreateTextLayer, {{0, num(3)}, {1, num(50)}});
    script.add(CreateColorLayer, {{0, num(4)}});
    script.add(CreateTextLayer, {{0, num(5)}});
    script.add(CreateTextLayer, {{0, num(6)}});
    // Layer 4 is a colour layer, so its id is passed over and only 6 goes.
    script.add(RemoveTextLayers, {{0, num(4)}, {0, num(6)}});
    auto rig = script.run();
    EXPECT_EQ(scriptIds(rig->layers), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(rig->layer<qor::TextLayer>(1)->getParent(), rig->graph.get());
    EXPECT_EQ(rig->layer<qor::TextLayer>(2)->getParent(), rig->frame.get());
    EXPECT_EQ(rig->layer<qor::TextLayer>(3)->getParent(), nullptr);
    // A text layer is created hidden; SetText can show it through parameter 4.
    EXPECT_FALSE(rig->layer<qor::TextLayer>(1)->isVisible());

    Script allScript;
    allScript.add(CreateTextLayer, {{0, num(1)}});
    allScript.add(CreateColorLayer, {{0, num(2)}});
    allScript.add(CreateTextLayer, {{0, num(3)}});
    allScript.add(RemoveTextLayers, {{1, num(0)}});
    allScript.add(CreateTextLayer, {{0, num(4)}});
    allScript.add(RemoveTextLayers, {{1, num(1)}});
    auto all = allScript.run();
    // The colour layer survives both commands. Layer 4 was made between them, so the second must
    // have removed it.
    EXPECT_EQ(scriptIds(all->layers), (std::vector<int>{2}));
}

TEST(TextLayerCommands, TextBackgroundAndPlacementApplyAtOnce)
{
    Script script;
    script.add(CreateTextLayer, {{0, num(1)}});
    // Parameter 2 is left out, so y has to wait for the next command, and 7 gives only the width
    // of the layout.
    script.add(
        SetText,
        {{0, num(1)}, {1, num(5)}, {3, num(8)}, {4, num(1)}, {5, num(Tile)}, {6, str("AB")}, {7, num(30)}});
    // Adds y and a layout height above the limit. The x, text and width from the command before
    // must stay, and the height is cut to MaxLayoutSize.
    script.add(SetText, {{0, num(1)}, {2, num(6)}, {8, num(99999)}});
    // There is no layer 9, so the text goes nowhere and the script runs on.
    script.add(SetText, {{0, num(9)}, {6, str("nobody")}});
    auto rig = script.run();
    auto* text = rig->layer<qor::TextLayer>(1);
    EXPECT_EQ(text->getX(), 5) << "a missing coordinate keeps its value";
    EXPECT_EQ(text->getY(), 6);
    EXPECT_EQ(text->getDepth(), 8);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getBackground(), Tile);
    EXPECT_EQ(text->getTextImage().getText(), "AB");
    EXPECT_EQ(text->getTextImage().getLayoutRect(), (Rect{0, 0, 30, qor::TextLayer::MaxLayoutSize}));
    EXPECT_NE(text->getTextImage().getCanvas(), nullptr) << "rendered";
}

TEST(TextLayerCommands, FontReplacesOnlyTheGivenFieldsAndColoursAreKept)
{
    // Four letters and 36 characters of two bytes each make 76 bytes, far more than the 31 a face
    // may use. An even number of letters in front puts that limit in the middle of a character, so
    // the cut has to step back to 30.
    const std::string face40 = std::string(4, 'F') + [] {
        std::string s;
        for (int i = 0; i < 36; ++i)
            s += "\x82\xa0";
        return s;
    }();
    Script script;
    script.add(CreateTextLayer, {{0, num(1)}});
    script.add(SetFont, {{0, num(1)},
                         {2, num(20)},
                         {3, str(face40)},
                         {8, num(1)},
                         {10, num(1)},
                         {11, num(0)},
                         {12, num(0x00FF00)}});
    // Gives just two parameters, so the height, the face and the face colour from the first
    // command must outlast it.
    script.add(SetFont, {{0, num(1)}, {5, num(1)}, {13, num(0x0000AA)}});
    auto rig = script.run();
    auto* text = rig->layer<qor::TextLayer>(1);
    const zolib2::CharacterGenerator2::LogFont& font = text->getTextImage().getGenerator().logFont;
    EXPECT_EQ(font.height, 20);
    EXPECT_EQ(font.width, 0) << "kept from the default";
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.edgeMode, 0) << "parameter 11 comes after 10";
    // 30 characters would be 56 bytes: the field keeps the 4 letters and the
    // 13 whole characters that fit before its terminator.
    EXPECT_EQ(std::string(font.face()), face40.substr(0, 30));
    EXPECT_EQ(text->getFaceColor(), 0x00FF00u);
    // The layer's own record and the text image must agree, as one is saved and the other is
    // drawn.
    EXPECT_EQ(text->getTextImage().getFaceColor(), 0x00FF00u);
    EXPECT_EQ(text->getEdgeColor(), 0x0000AAu);
}

TEST(TextLayerCommands, LayoutAndScaleApplyTheirValues)
{
    Script script;
    script.add(CreateTextLayer, {{0, num(1)}});
    // Sets the size that the scaled bounds at the end are worked out from.
    script.add(SetText, {{0, num(1)}, {7, num(40)}, {8, num(20)}});
    script.add(SetTextLayout,
               {{0, num(1)}, {1, num(1)}, {2, num(7)}, {3, num(2)}, {4, num(3)}, {5, num(-1)}});
    script.add(SetTextLayout, {{0, num(2)}, {2, num(1)}});
    // Only the scale across, the vertical centre and the alpha are given. The other scale stays at
    // 2048 and the other centre at 0, and an alpha of 400 is held at 255.
    script.add(SetTextScale, {{0, num(1)}, {1, num(1024)}, {4, num(20)}, {5, num(400)}});
    auto rig = script.run();
    const zolib2::TextImageComponentImpl& image = rig->layer<qor::TextLayer>(1)->getTextImage();
    EXPECT_TRUE(image.isSingleLine());
    EXPECT_EQ(image.getHorizontalAlign(), 0) << "7 aligns left";
    EXPECT_EQ(image.getVerticalAlign(), 2);
    EXPECT_EQ(image.getLineSpacing(), 3);
    EXPECT_EQ(image.getCharSpacing(), -1);
    EXPECT_EQ(image.getScaleX(), 1024);
    EXPECT_EQ(image.getScaleY(), 2048);
    EXPECT_EQ(image.getScaleCenterX(), 0);
    EXPECT_EQ(image.getScaleCenterY(), 20);
    EXPECT_EQ(image.getAlpha(), 255);
    // 40 * 1024 / 2048 = 20 across, and the height keeps its 20 because its scale is full. The
    // centre of 20 does not move the layer, since it only acts on that unscaled direction.
    EXPECT_EQ(rig->layer<qor::TextLayer>(1)->getBounds(), (Rect{0, 0, 20, 20}));
}

} // namespace
} // namespace layertest
