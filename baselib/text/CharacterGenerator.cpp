/*
 * Measures text on the enlarged canvas, renders it there and reduces it to a mask that is blended
 * onto the target. renderString leaves its result in the shared images and the rendered size, and
 * drawRendered uses both. The string methods go character by character, since each character gets
 * its own edge and rounding. Set the edge mode before asking for a font size or setting the font,
 * because both include its margin.
 */
#include "baselib/text/CharacterGenerator.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/Surface.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/text/Font.h"
#include "baselib/text/GlyphCanvas.h"

#include <algorithm>

namespace zolib2 {

namespace {
int ceilDiv(int value, int k)
{
    // Rounds up: 33 / 4 gives 9. For negative values plain division already does so, -5 / 4 giving
    // -1.
    return value > 0 ? (value + k - 1) / k : value / k;
}
} // namespace

CharacterGenerator::CharacterGenerator(int width, int height, int k)
    : k(k == 1 || k == 2 ? k : 4), width(width), height(height)
{
    setupCanvas();
    mask = ImageBS::create(width, height);
    face = ImageBARGB::create(width, height);
    edge = ImageBARGB::create(width, height);
}

CharacterGenerator::~CharacterGenerator() = default;

void CharacterGenerator::setupCanvas()
{
    canvas = glyphcanvas::create(k * width, k * height, 2);
}

TextSize CharacterGenerator::fontSizeFor(int w, int h) const
{
    int pad = edgeMode == 1 || edgeMode == 2 ? 2 : 0;
    // With k 4 and an edge, a 12 pixel cell gives (12 - 2) * 4 = 40. A 0 stays 0, and a cell
    // smaller than the edge also ends at 0.
    auto scale = [&](int v) { return v == 0 ? 0 : std::max(0, (v - pad) * k); };
    return {scale(w), scale(h)};
}

void CharacterGenerator::setFont(std::shared_ptr<Font> font)
{
    canvas->selectFont(std::move(font));
    if (canvas->dc)
        canvas->dc->getTextMetrics(metrics);
    // The cell size is fixed here with the current edge mode; a later setEdgeMode does not update
    // it.
    int pad = edgeMode == 1 || edgeMode == 2 ? 2 : 0;
    cellWidth = ceilDiv(metrics.aveCharWidth, k) + pad;
    cellHeight = ceilDiv(metrics.height, k) + pad;
}

void CharacterGenerator::setFaceColor(std::uint32_t rgb)
{
    face->fillColor(0, 0, face->width, face->height, rgb);
}

void CharacterGenerator::setEdgeColor(std::uint32_t rgb)
{
    edge->fillColor(0, 0, edge->width, edge->height, rgb);
}

TextSize CharacterGenerator::measureChars(const char* text) const
{
    platform::TextSize extent;
    if (!canvas->dc || !canvas->dc->getTextExtent(text ? text : "", extent))
        return {};
    int pad = edgeMode == 1 || edgeMode == 2 ? 2 : 0;
    return {ceilDiv(extent.cx, k) + pad, ceilDiv(extent.cy, k) + pad};
}

void CharacterGenerator::renderString(const char* text)
{
    // Reset first, so that a failed render leaves an empty run and not the size of the previous
    // one.
    renderedWidth = renderedHeight = 0;
    platform::TextSize extent;
    if (!text || !*text || !canvas->dc || !canvas->dc->getTextExtent(text, extent))
        return;
    int cx = extent.cx, cy = extent.cy;
    // Rounded up so that no canvas column is lost, then cut to the image size. An extent of 33 at
    // k 4 gives 9 target pixels, which cover 36 canvas columns, so 3 need clearing.
    int w = std::max(0, std::min(ceilDiv(cx, k), width)), h = std::max(0, std::min(ceilDiv(cy, k), height));
    renderedWidth = w;
    renderedHeight = h;
    if (w < 1 || h < 1)
        return;
    // The text's own cells are repainted by the opaque background; only the
    // rounding margin right of and below it needs clearing.
    if (w * k - cx > 0)
        glyphcanvas::clear(*canvas, cx, 0, w * k - cx, h * k);
    if (h * k - cy > 0)
        glyphcanvas::clear(*canvas, 0, cy, w * k, h * k - cy);
    canvas->textOut(0, 0, text);
    glyphcanvas::coverageToAlpha(*canvas, *mask, *face, *edge, k, w, h);
}

void CharacterGenerator::drawRendered(Image& target, int x, int y) const
{
    // Rendering is not repeated, so one run can be drawn at several places until the next
    // renderString.
    glyphcanvas::drawFaceAndEdge(target, *face, *edge, edgeMode, x, y, renderedWidth, renderedHeight);
}

TextSize CharacterGenerator::drawChar(Image& target, int x, int y, const char* character)
{
    TextSize size = measureChars(character);
    bool space = character && character[0] == ' ' && character[1] == '\0';
    // A clipped character or a space still returns its size, so the pen in drawString moves on.
    if (!glyphcanvas::meetsClip(target, x, y, size.width, size.height) || space)
        return size;
    renderString(character);
    drawRendered(target, x, y);
    int pad = edgeMode == 1 || edgeMode == 2 ? 2 : 0;
    // The size after the cut to the image limits, plus the edge.
    return {renderedWidth + pad, renderedHeight + pad};
}

void CharacterGenerator::drawString(Image& target, int x, int y, const char* text, int lineSpacing)
{
    if (!text)
        return;
    int penX = x, penY = y;
    for (;;) {
        platform::ShiftJisChar ch = platform::readShiftJis(text);
        if (ch.length == 0 || ch.invalidTrail)
            return;
        // A line feed returns to the left margin; other codes below 0x20 are skipped without
        // moving the pen.
        if (ch.code == 0x0A) {
            penX = x;
            penY += cellHeight + lineSpacing;
        } else if (ch.code >= 0x20) {
            platform::ShiftJisBytes bytes = platform::shiftJisBytes(ch.code);
            penX += drawChar(target, penX, penY, bytes.bytes).width;
        }
        text += ch.length;
    }
}

TextSize CharacterGenerator::measureString(const char* text, int lineSpacing) const
{
    int widest = 0, line = 0, top = 0;
    int pad = edgeMode == 1 || edgeMode == 2 ? 2 : 0;
    while (text && canvas->dc) {
        platform::ShiftJisChar ch = platform::readShiftJis(text);
        if (ch.length == 0 || ch.invalidTrail)
            break;
        if (ch.code == 0x0A) {
            top += cellHeight + lineSpacing;
            line = 0;
        } else if (ch.code >= 0x20) {
            platform::TextSize extent;
            canvas->dc->getTextExtent(platform::shiftJisBytes(ch.code).bytes, extent);
            // Rounded and padded per character, as drawString draws them. Two extents of 33 at k 4
            // with an edge give 11 + 11 = 22, where measureChars on one run of 66 gives 19.
            line += ceilDiv(extent.cx, k) + pad;
            widest = std::max(widest, line);
        }
        text += ch.length;
    }
    // The last line has no line feed to count it. With a cell height of 20 and spacing 4, two
    // lines give 24 + 20 = 44; empty text still has one line's height.
    return {widest, top + cellHeight};
}

} // namespace zolib2
