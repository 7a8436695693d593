// Draws Shift-JIS text a whole run at a time: the run is rasterised k times
// larger on an 8-bit canvas, box-filtered into a coverage mask and blended
// onto the target in a face colour, with an optional shadow or outline in an
// edge colour. Used by the widget toolkit and a few screens.
#pragma once

#include "baselib/platform/RasterFont.h"
#include "baselib/text/TextSize.h"

#include <cstdint>
#include <memory>

namespace zolib2 {

class Font;
class Image;
class ImageBARGB;
class ImageBS;
class Surface;

class CharacterGenerator {
public:
    // k is 1 or 2 as given, anything else 4; width x height is the largest run
    // in target pixels.
    CharacterGenerator(int width, int height, int k);
    virtual ~CharacterGenerator();
    CharacterGenerator(const CharacterGenerator&) = delete;
    CharacterGenerator& operator=(const CharacterGenerator&) = delete;

    // (Re)creates the canvas: palette 0 red, 255 white, others black; white
    // text on an opaque red background, so painted canvas bytes are 255.
    void setupCanvas();
    // The font size (width, height) that makes a w x h cell hold a glyph with
    // its edge: minus the edge, times k, never negative.
    TextSize fontSizeFor(int w, int h) const;
    void setFont(std::shared_ptr<Font> font);
    // 0 plain, 1 shadow, 2 outline.
    void setEdgeMode(int mode) { edgeMode = mode; }
    // 0x00RRGGBB; the alpha of the images stays.
    void setFaceColor(std::uint32_t rgb);
    void setEdgeColor(std::uint32_t rgb);

    TextSize measureChars(const char* text) const;
    void renderString(const char* text);
    void drawRendered(Image& target, int x, int y) const;
    // `character` is one zero-terminated character.
    TextSize drawChar(Image& target, int x, int y, const char* character);
    void drawString(Image& target, int x, int y, const char* text, int lineSpacing);
    TextSize measureString(const char* text, int lineSpacing) const;

    int k;
    int width;
    int height;
    std::unique_ptr<Surface> canvas;
    std::unique_ptr<ImageBS> mask;
    std::unique_ptr<ImageBARGB> face;
    std::unique_ptr<ImageBARGB> edge;
    int edgeMode = 0;
    // Of the selected font, in canvas pixels.
    platform::FontMetrics metrics;
    int cellWidth = 0;
    int cellHeight = 0;
    int renderedWidth = 0;
    int renderedHeight = 0;
};

} // namespace zolib2
