// A small scene of every layer kind, nested and on two planes, made by the
// script and shown through the root's dirty rectangles, against a model
// that composes each pixel by the blend rule; then one change of each sort
// repainted through the dirty rectangles alone.
#include "tests/engine/layers/LayerFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace layertest {
namespace {

using namespace qor::LayerAttribute;

// The screen as the blend rule d + ((s - d) * a >> 8) builds it.
class Model {
public:
    Model() : pixels_(StageWidth * StageHeight, 0) {}

    // A picture with its hotspot at (x, y), drawn at an opacity as the
    // kernels do: 255 copies (by the picture's alpha, if it has one); below,
    // the weight is the opacity, times the picture's alpha over 256.
    void picture(const Picture& p, int x, int y, int opacity, Rect clip = full())
    {
        for (int v = 0; v < p.height; ++v)
            for (int u = 0; u < p.width; ++u) {
                const std::size_t i = static_cast<std::size_t>(v * p.width + u);
                const int a = p.alpha[i];
                const int weight = !p.hasAlpha ? opacity : opacity >= 255 ? a : (a * opacity) >> 8;
                if (a == 0 || weight == 0)
                    continue;
                put(x - p.originX + u, y - p.originY + v, p.rgb[i], weight, clip);
            }
    }
    void fill(Rect r, std::uint32_t rgb, int alpha, Rect clip = full())
    {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                put(x, y, rgb, alpha, clip);
    }
    std::uint32_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * StageWidth + x)]; }

    static Rect full() { return Rect{0, 0, StageWidth, StageHeight}; }

private:
    void put(int x, int y, std::uint32_t s, int a, Rect clip)
    {
        if (!clip.contains(x, y) || !full().contains(x, y))
            return;
        std::uint32_t& d = pixels_[static_cast<std::size_t>(y * StageWidth + x)];
        if (a >= 255) {
            d = s;
            return;
        }
        std::uint32_t out = 0;
        for (int shift : {0, 8, 16}) {
            const int dc = d >> shift & 0xFF, sc = s >> shift & 0xFF;
            out |= std::uint32_t((dc + (((sc - dc) * a) >> 8)) & 0xFF) << shift;
        }
        d = out;
    }
    std::vector<std::uint32_t> pixels_;
};

// The pixels where the screen and the model differ, described.
std::string differences(const ScreenRoot& root, const Model& model)
{
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < StageHeight; ++y)
        for (int x = 0; x < StageWidth; ++x)
            if (root.pixel(x, y) != model.at(x, y) && count++ < 8)
                out << "(" << x << "," << y << ") shows " << std::hex << root.pixel(x, y) << " not "
                    << model.at(x, y) << std::dec << "; ";
    if (count)
        out << count << " pixels differ";
    return out.str();
}

// Where the scene puts things.
constexpr int SpriteX = 10, SpriteY = 8, SpriteAlpha = 200;
constexpr Rect Curtain{30, 20, 20, 12};
constexpr std::uint32_t CurtainColour = 0x3366CC;
constexpr int CurtainAlpha = 128;
// The nested sprite, in the curtain's coordinates: its right part is clipped.
constexpr int InnerX = 14, InnerY = 3;
constexpr int CaptionX = 4, CaptionY = 30, CaptionAlpha = 160;
constexpr Rect Band{0, 40, 64, 8};
constexpr std::uint32_t BandColour = 0x000080;
constexpr int BandAlpha = 100;

TEST(LayeredScene, FramesMatchThePerPixelModel)
{
    ScenarioBuilder s = scenario();
    CodeBuilder& code = s.code();
    code.command(CreateImageLayer, {{0, num(0)}, {2, num(Background)}, {5, num(100)}});
    code.command(CreateImageLayer, {{0, num(1)},
                                    {2, num(Sprite)},
                                    {3, num(SpriteX)},
                                    {4, num(SpriteY)},
                                    {5, num(50)},
                                    {10, num(SpriteAlpha)}});
    code.command(CreateColorLayer, {{0, num(2)},
                                    {2, num(int(CurtainColour))},
                                    {3, num(Curtain.x)},
                                    {4, num(Curtain.y)},
                                    {5, num(40)},
                                    {10, num(CurtainAlpha)},
                                    {17, num(Curtain.width)},
                                    {18, num(Curtain.height)}});
    code.command(CreateImageLayer,
                 {{0, num(4)}, {1, num(2)}, {2, num(Sprite)}, {3, num(InnerX)}, {4, num(InnerY)}});
    code.command(CreateTextLayer, {{0, num(3)}});
    code.command(
        SetText,
        {{0, num(3)}, {1, num(CaptionX)}, {2, num(CaptionY)}, {3, num(30)}, {4, num(1)}, {5, num(Tile)}});
    code.command(SetAttributes, {{0, num(3)}, {2, num(Alpha)}, {3, num(CaptionAlpha)}});
    code.command(CreateColorLayer, {{0, num(5)},
                                    {1, num(-2)},
                                    {2, num(int(BandColour))},
                                    {3, num(Band.x)},
                                    {4, num(Band.y)},
                                    {10, num(BandAlpha)},
                                    {17, num(Band.width)},
                                    {18, num(Band.height)}});
    code.end();
    LayerRig rig(s);
    rig.run();

    const std::vector<Picture> p = pictures();
    // Back to front: the graphic plane's layers by depth, a child after its
    // parent and inside it, then the message frame's.
    auto expected = [&](int spriteX, bool inner, bool caption) {
        Model m;
        m.picture(p[Background], 0, 0, 255);
        m.picture(p[Sprite], spriteX, SpriteY, SpriteAlpha);
        m.fill(Curtain, CurtainColour, CurtainAlpha);
        if (inner)
            m.picture(p[Sprite], Curtain.x + InnerX, Curtain.y + InnerY, 255, Curtain);
        if (caption) {
            // The tile is copied into the text's canvas as opaque pixels.
            Picture tile = p[Tile];
            tile.hasAlpha = true;
            m.picture(tile, CaptionX, CaptionY, CaptionAlpha);
        }
        m.fill(Band, BandColour, BandAlpha);
        return m;
    };
    EXPECT_EQ(differences(rig.root, expected(SpriteX, true, true)), "");

    // One sprite moves, the caption goes, a layer is removed: only the dirty
    // rectangles are repainted.
    qor::ImageLayer* sprite = rig.layer<qor::ImageLayer>(1);
    sprite->setValue(X, 40);
    sprite->commitValues();
    rig.layer<qor::TextLayer>(3)->setValue(Visible, 0);
    rig.layer<qor::TextLayer>(3)->commitValues();
    rig.layers.removeLayer(4, true);
    ASSERT_FALSE(rig.root.dirty.empty());
    rig.root.repaintDirty();
    EXPECT_EQ(differences(rig.root, expected(40, false, false)), "");
}

} // namespace
} // namespace layertest
