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

enum DemoBackground { DemoDay = 0, DemoDusk = 1, DemoBackgroundCount = 2 };
// A figure (hotspot at its feet), a glowing orb (hotspot at its centre) and
// the caption panel of the text layer (hotspot at its top left).
enum DemoSprite { DemoFigure = 0, DemoOrb = 1, DemoPanel = 2, DemoSpriteCount = 3 };

DemoPicture demoBackground(DemoBackground which, int width, int height);
DemoPicture demoSprite(DemoSprite which, int stageWidth, int stageHeight);

// "demo_bg.iar" (the backgrounds in enum order, 24-bit, LZ-compressed) and
// "demo_sprites.zpg" (the figure and the orb as run-length sprites, the
// panel as a 32-bit bitmap) in `folder`.
inline constexpr const char* DemoBackgroundArchive = "demo_bg.iar";
inline constexpr const char* DemoSpriteArchive = "demo_sprites.zpg";
bool writeDemoArchives(const std::string& folder, int stageWidth, int stageHeight);

} // namespace velto::tools
