// The sample game's pictures, drawn by code: backgrounds of the stage's size
// stored in an "iar " archive, and sprites with soft translucent edges in a
// "ZPG0" archive. The benchmarks compose the same pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto::tools {

struct DemoPicture {
    int width = 0;
    int height = 0;
    // The hotspot: where the layer's location falls on the picture.
    int originX = 0;
    int originY = 0;
    // B, G, R, A rows without padding; alpha 255 throughout for backgrounds.
    std::vector<std::uint8_t> bgra;
};

enum DemoBackground { DemoDay = 0, DemoDusk = 1, DemoNight = 2, DemoBackgroundCount = 3 };
// A figure (hotspot at its feet), a glowing orb (hotspot at its centre), the
// caption panel of the text layer and the message window (hotspots at their
// top left), and the two frames of the click-wait mark.
enum DemoSprite {
    DemoFigure = 0,
    DemoOrb = 1,
    DemoPanel = 2,
    DemoMessageWindow = 3,
    DemoWaitMark = 4,
    DemoWaitMarkDim = 5,
    DemoSpriteCount = 6
};
// The album's thumbnails: each background drawn again at this size.
inline constexpr int DemoThumbnailWidth = 128;
inline constexpr int DemoThumbnailHeight = 96;
// Where the message window stands on the stage, and its size.
struct DemoRect {
    int x, y, width, height;
};
DemoRect demoMessageWindowRect(int stageWidth, int stageHeight);

DemoPicture demoBackground(DemoBackground which, int width, int height);
DemoPicture demoSprite(DemoSprite which, int stageWidth, int stageHeight);

// "demo_bg.iar" (the backgrounds in enum order, 24-bit, LZ-compressed),
// "demo_thumbs.iar" (their thumbnails, the same way) and "demo_sprites.zpg"
// (the panels as 32-bit bitmaps, the others as run-length sprites) in
// `folder`.
inline constexpr const char* DemoBackgroundArchive = "demo_bg.iar";
inline constexpr const char* DemoThumbnailArchive = "demo_thumbs.iar";
inline constexpr const char* DemoSpriteArchive = "demo_sprites.zpg";
bool writeDemoArchives(const std::string& folder, int stageWidth, int stageHeight);

} // namespace velto::tools
