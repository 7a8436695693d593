/*
 * Prepares an 8-bit canvas for glyphs, turns what was drawn there into alpha for a face and an
 * edge image, and places those on a target. The canvas is made once; each glyph then needs its
 * cell cleared, its text drawn, coverageToAlpha and drawFaceAndEdge, in that order. Canvas bytes
 * double as coverage, which is why the palette puts the background at 0 and the text at 255.
 */
#include "baselib/text/GlyphCanvas.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/Surface.h"

#include <algorithm>
#include <cstring>

namespace zolib2::glyphcanvas {

std::unique_ptr<Surface> create(int width, int height, int backgroundMode)
{
    auto canvas = std::make_unique<Surface>(width, height, 1);
    LogPalette palette;
    palette.entries[0] = {255, 0, 0, 0};
    palette.entries[255] = {255, 255, 255, 0};
    canvas->setPalette(palette);
    canvas->setBkMode(backgroundMode);
    // Red sits in the low byte here, so the two colours equal palette entries 0 and 255 exactly.
    canvas->setBkColor(0x0000FF);
    canvas->setTextColor(0xFFFFFF);
    return canvas;
}

void clear(Surface& canvas, int x, int y, int w, int h)
{
    if (!canvas.image)
        return;
    auto& view = static_cast<ImageBitmap&>(*canvas.image);
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, view.width), y1 = std::min(y + h, view.height);
    // A negative difference would become a huge size_t in memset. For x = -3 and w = 10 the cut
    // leaves columns 0 to 6.
    if (x0 >= x1)
        return;
    for (int row = y0; row < y1; ++row)
        std::memset(view.row(row) + x0, 0, static_cast<size_t>(x1 - x0));
}

void coverageToAlpha(Surface& canvas, ImageBS& mask, ImageBARGB& face, ImageBARGB& edge, int k, int w, int h)
{
    if (!canvas.image || w < 1 || h < 1)
        return;
    auto& view = static_cast<ImageBitmap&>(*canvas.image);
    const ImageBitmap* coverage = &mask;
    // Each target pixel is the floor average of its k x k canvas box, so a
    // binary canvas gives k*k + 1 levels of coverage.
    if (k == 2)
        mask.downsample2(view, 0, 0, w, h, 0, 0);
    else if (k == 4)
        mask.downsample4(view, 0, 0, w, h, 0, 0);
    else
        coverage = &view;
    // Channel 3 is the alpha; the colours already in both images stay, so one coverage serves the
    // two.
    face.copyChannelFrom(*coverage, 0, 0, 0, 0, w, h, 3);
    edge.copyChannelFrom(*coverage, 0, 0, 0, 0, w, h, 3);
}

void drawFaceAndEdge(Image& target, const ImageBARGB& face, const ImageBARGB& edge, int edgeMode, int x,
                     int y, int w, int h)
{
    switch (edgeMode) {
    case 0:
        target.draw(face, x, y, 0, 0, w, h);
        break;
    case 1:
        target.draw(edge, x + 2, y + 2, 0, 0, w, h);
        target.draw(face, x, y, 0, 0, w, h);
        break;
    // Four edge copies surround a face at (x + 1, y + 1), so the result takes w + 2 by h + 2
    // pixels. The face comes last to lie on top.
    case 2:
        target.draw(edge, x, y + 1, 0, 0, w, h);
        target.draw(edge, x + 2, y + 1, 0, 0, w, h);
        target.draw(edge, x + 1, y, 0, 0, w, h);
        target.draw(edge, x + 1, y + 2, 0, 0, w, h);
        target.draw(face, x + 1, y + 1, 0, 0, w, h);
        break;
    default:
        break;
    }
}

bool meetsClip(const Image& target, int x, int y, int w, int h)
{
    // The clip does not move with the origin, so the origin is added first, in 64 bits against
    // overflow. Boxes that only touch do not meet: with a clip from 0 to 100, x = 100 is outside
    // and x = 99 inside.
    long long left = static_cast<long long>(x) + target.originX,
              top = static_cast<long long>(y) + target.originY;
    return left < target.clipX + static_cast<long long>(target.clipWidth) && left + w > target.clipX &&
           top < target.clipY + static_cast<long long>(target.clipHeight) && top + h > target.clipY &&
           w > 0 && h > 0;
}

} // namespace zolib2::glyphcanvas
