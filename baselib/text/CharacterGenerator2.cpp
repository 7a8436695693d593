/*
 * Draws text glyph by glyph from a font described by an 80-byte record, placing each glyph by its
 * bearings. setLogFont selects the font and sets the line metrics. For a glyph, loadGlyphMetrics
 * must come first, then renderGlyph, then drawGlyph, because the later steps read the bearings and
 * bitmap size left in the members; drawChar keeps that order. Vertical text uses the same steps
 * with the axes exchanged.
 */
#include "baselib/text/CharacterGenerator2.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/Surface.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/text/Font.h"
#include "baselib/text/GlyphCanvas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zolib2 {

// The members lie at the record's offsets, so on a little-endian machine the
// struct's bytes are the record itself.
static_assert(sizeof(CharacterGenerator2::LogFont) == CharacterGenerator2::LogFont::size);
static_assert(offsetof(CharacterGenerator2::LogFont, italic) == 12);
static_assert(offsetof(CharacterGenerator2::LogFont, charSet) == 16);
static_assert(offsetof(CharacterGenerator2::LogFont, faceName) == 36);
static_assert(offsetof(CharacterGenerator2::LogFont, edgeMode) == 68);
static_assert(offsetof(CharacterGenerator2::LogFont, vertical) == 76);

namespace {

int ceilDiv(int value, int k)
{
    // Division truncates toward zero, which already rounds a negative value up.
    return value > 0 ? (value + k - 1) / k : value / k;
}

std::int32_t readI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void writeI32(std::uint8_t* p, std::int32_t value)
{
    auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Height or width times scale / 256, toward zero, and never 0 for a size
// that was not 0.
int scaled(std::int32_t size, std::int32_t scale)
{
    // The product is formed in 64 bits and limited before it is narrowed to int. Size 24 at scale
    // 384 gives 36; size 1 at scale 128 would give 0 and becomes 1.
    long long v = static_cast<long long>(size) * scale / 256;
    v = std::clamp<long long>(v, -(1 << 24), 1 << 24);
    if (v == 0 && size != 0)
        return 1;
    return static_cast<int>(v);
}

} // namespace

CharacterGenerator2::LogFont CharacterGenerator2::LogFont::fromBytes(const std::uint8_t* p)
{
    // Needs 80 readable bytes at p, with no alignment. The face name is copied as it stands and
    // may lack a terminator; terminateFace puts that right.
    LogFont lf;
    lf.height = readI32(p + 0);
    lf.width = readI32(p + 4);
    lf.weight = readI32(p + 8);
    lf.italic = p[12];
    lf.underline = p[13];
    lf.strikeOut = p[14];
    lf.padding15 = p[15];
    lf.charSet = readI32(p + 16);
    lf.outPrecision = readI32(p + 20);
    lf.clipPrecision = readI32(p + 24);
    lf.quality = readI32(p + 28);
    lf.pitchAndFamily = readI32(p + 32);
    std::memcpy(lf.faceName, p + 36, faceNameSize);
    lf.edgeMode = readI32(p + 68);
    lf.scale = readI32(p + 72);
    lf.vertical = p[76];
    std::memcpy(lf.padding77, p + 77, 3);
    return lf;
}

std::array<std::uint8_t, CharacterGenerator2::LogFont::size> CharacterGenerator2::LogFont::toBytes() const
{
    std::array<std::uint8_t, size> bytes{};
    std::uint8_t* p = bytes.data();
    writeI32(p + 0, height);
    writeI32(p + 4, width);
    writeI32(p + 8, weight);
    p[12] = italic;
    p[13] = underline;
    p[14] = strikeOut;
    // The padding is written back as it was read, so a record survives a round trip unchanged.
    p[15] = padding15;
    writeI32(p + 16, charSet);
    writeI32(p + 20, outPrecision);
    writeI32(p + 24, clipPrecision);
    writeI32(p + 28, quality);
    writeI32(p + 32, pitchAndFamily);
    std::memcpy(p + 36, faceName, faceNameSize);
    writeI32(p + 68, edgeMode);
    writeI32(p + 72, scale);
    p[76] = vertical;
    std::memcpy(p + 77, padding77, 3);
    return bytes;
}

std::string_view CharacterGenerator2::LogFont::face() const
{
    // The search stops at the array's end, so a name without a terminator gives the whole array.
    const void* end = std::memchr(faceName, 0, faceNameSize);
    return {faceName, end ? static_cast<size_t>(static_cast<const char*>(end) - faceName) : faceNameSize};
}

namespace {

// The bytes of the whole characters of `name` that fit before the terminator.
std::size_t wholeCharactersThatFit(std::string_view name)
{
    std::size_t kept = 0;
    while (kept < name.size()) {
        const std::size_t length =
            platform::isShiftJisLeadByte(static_cast<std::uint8_t>(name[kept])) ? 2 : 1;
        // Stops before a two-byte character that would be split, either by the end of the name or
        // by the byte kept for the terminator.
        if (kept + length > name.size() || kept + length > CharacterGenerator2::LogFont::faceNameSize - 1)
            break;
        kept += length;
    }
    return kept;
}

} // namespace

void CharacterGenerator2::LogFont::setFace(std::string_view name)
{
    // Clears the old name and supplies the terminator. `name` must not point into faceName, as its
    // bytes would be wiped before the copy.
    std::memset(faceName, 0, faceNameSize);
    if (const std::size_t kept = wholeCharactersThatFit(name))
        std::memcpy(faceName, name.data(), kept);
}

void CharacterGenerator2::LogFont::terminateFace()
{
    const std::string_view name = face();
    // A name that is terminated and ends on a whole character stays untouched, including the bytes
    // behind its terminator.
    if (name.size() < faceNameSize && wholeCharactersThatFit(name) == name.size())
        return;
    // face() is a view into faceName, which setFace clears first, so the name has to be copied
    // out.
    const std::string copy(name);
    setFace(copy);
}

CharacterGenerator2::CharacterGenerator2(int width, int height, int k) : k(k), width(width), height(height)
{
    // Every size and bearing is divided by k.
    if (k < 1)
        throw std::invalid_argument("glyph supersampling factor below 1");
    setupCanvas();
    mask = ImageBS::create(width, height);
    face = ImageBARGB::create(width, height);
    edge = ImageBARGB::create(width, height);
}

CharacterGenerator2::~CharacterGenerator2() = default;

void CharacterGenerator2::setupCanvas()
{
    canvas = glyphcanvas::create(k * width, k * height, 1);
}

TextSize CharacterGenerator2::fontSizeFor(int w, int h) const
{
    int pad = edgeMode == 1 || edgeMode == 2 ? 2 : 0;
    // The edge is taken off in target pixels, before the enlargement. A negative size ends as 0.
    auto scale = [&](int v) { return v == 0 ? 0 : std::max(0, (v - pad) * k); };
    return {scale(w), scale(h)};
}

void CharacterGenerator2::setLogFont(const LogFont& lf)
{
    vertical = lf.vertical;
    // Must be set before fontSizeFor is called, which reads it for the margin.
    edgeMode = lf.edgeMode;
    logFont = lf;
    // Scaling comes before the edge is taken off: height 24 at scale 384 is 36, and with an edge
    // and k 4 the font height is (36 - 2) * 4 = 136.
    TextSize fontSize = fontSizeFor(scaled(lf.width, lf.scale), scaled(lf.height, lf.scale));
    auto font = std::make_shared<Font>();
    int angle = vertical ? 2700 : 0;
    font->createFull(fontSize.height, fontSize.width, angle, angle, lf.weight, lf.italic != 0,
                     lf.underline != 0, lf.strikeOut != 0, lf.charSet, lf.outPrecision, lf.clipPrecision,
                     lf.quality, lf.pitchAndFamily, lf.face());
    canvas->selectFont(std::move(font));
    if (canvas->dc)
        canvas->dc->getTextMetrics(metrics);
    // The line height rounds up and the ascent down, and the descent takes the rest so that both
    // add up. Height 133 and ascent 106 at k 4 give 34, 26 and 8.
    lineHeight = ceilDiv(metrics.height, k);
    ascent = metrics.ascent / k;
    descent = lineHeight - ascent;
    if (edgeMode == 1) {
        lineHeight += 2;
    } else if (edgeMode == 2) {
        lineHeight += 2;
        ascent += 1;
    }
}

void CharacterGenerator2::setFaceColor(std::uint32_t rgb)
{
    face->fillColor(0, 0, face->width, face->height, rgb);
}

void CharacterGenerator2::setEdgeColor(std::uint32_t rgb)
{
    edge->fillColor(0, 0, edge->width, edge->height, rgb);
}

void CharacterGenerator2::loadGlyphMetrics(std::uint16_t code)
{
    platform::GlyphWidths widths;
    if (canvas->dc && canvas->dc->getCharABCWidths(code, widths)) {
        rawA = widths.a;
        rawB = widths.b;
        rawC = widths.c;
    } else {
        // Without separate bearings the whole advance counts as the glyph body. If that fails too,
        // the body is 0 and renderGlyph draws nothing.
        int advance = 0;
        rawA = rawC = 0;
        rawB = canvas->dc && canvas->dc->getCharWidth(code, advance) ? advance : 0;
    }
    // The bitmap holds only the body along the writing direction and the full font height across
    // it.
    cellWidth = vertical ? metrics.height : rawB;
    cellHeight = vertical ? rawB : metrics.height;
    bitmapWidth = std::min(ceilDiv(cellWidth, k), width);
    bitmapHeight = std::min(ceilDiv(cellHeight, k), height);
    // Bearings to the nearest target pixel by a division that truncates
    // toward zero, so a negative bearing rounds toward zero too.
    a = (rawA + k / 2) / k;
    // At k 4 a raw bearing of 6 gives 8 / 4 = 2, while -6 gives -4 / 4 = -1.
    c = (rawC + k / 2) / k;
    b = ceilDiv(rawB, k);
    drawWidth = bitmapWidth;
    drawHeight = bitmapHeight;
    // The edge widens the advance and the box tested against the clip, but not the bitmap, which
    // holds the bare glyph.
    if (edgeMode == 1 || edgeMode == 2) {
        b += 2;
        drawWidth += 2;
        drawHeight += 2;
    }
}

void CharacterGenerator2::renderGlyph(std::uint16_t code)
{
    if (bitmapWidth < 1 || bitmapHeight < 1)
        return;
    // The canvas is reused, so remains of the previous glyph would otherwise get into this one's
    // coverage.
    glyphcanvas::clear(*canvas, 0, 0, k * bitmapWidth, k * bitmapHeight);
    platform::ShiftJisBytes bytes = platform::shiftJisBytes(code);
    // The glyph body starts at the cell's edge; a vertical font runs
    // downwards with its cell's top-left corner at the right.
    if (vertical)
        canvas->textOut(cellWidth, -rawA, bytes.bytes);
    else
        canvas->textOut(-rawA, 0, bytes.bytes);
    glyphcanvas::coverageToAlpha(*canvas, *mask, *face, *edge, k, bitmapWidth, bitmapHeight);
}

void CharacterGenerator2::drawGlyph(Image& target, int x, int y) const
{
    // The bitmap starts at the glyph body, so the leading bearing is added back here along the
    // writing direction. With x 100 and a of 2, horizontal text is placed at 102.
    int boxX = vertical ? x : x + a, boxY = vertical ? y + a : y;
    glyphcanvas::drawFaceAndEdge(target, *face, *edge, edgeMode, boxX, boxY, bitmapWidth, bitmapHeight);
}

void CharacterGenerator2::drawChar(Image& target, int x, int y, std::uint16_t code, GlyphAdvance* out)
{
    loadGlyphMetrics(code);
    // Filled before the clip test, so that the pen also moves past glyphs that are not drawn.
    if (out)
        *out = {a, b, c};
    int boxX = vertical ? x : x + a, boxY = vertical ? y + a : y;
    // The test includes the edge, so a glyph with just its edge inside the clip is still drawn.
    if (glyphcanvas::meetsClip(target, boxX, boxY, drawWidth, drawHeight)) {
        renderGlyph(code);
        drawGlyph(target, x, y);
    }
}

void CharacterGenerator2::drawString(Image& target, int x, int y, const char* text, int lineSpacing)
{
    if (!text)
        return;
    int penX = x, penY = y;
    for (platform::ShiftJisChar ch = platform::readShiftJis(text); ch.length > 0;
         text += ch.length, ch = platform::readShiftJis(text)) {
        if (ch.code == 0x0A) {
            // Vertical lines are columns that follow each other to the left. With a line height of
            // 36 and spacing 4, a column at 200 is followed by one at 160.
            if (vertical) {
                penY = y;
                penX -= lineHeight + lineSpacing;
            } else {
                penX = x;
                penY += lineHeight + lineSpacing;
            }
        } else if (ch.code >= 0x20) {
            // The three parts may include negative bearings, which let neighbouring glyphs
            // overlap.
            GlyphAdvance advance;
            drawChar(target, penX, penY, ch.code, &advance);
            (vertical ? penY : penX) += advance.a + advance.b + advance.c;
        }
    }
}

TextSize CharacterGenerator2::measureString(const char* text, int lineSpacing)
{
    int longest = 0, line = 0, across = 0;
    for (platform::ShiftJisChar ch = platform::readShiftJis(text ? text : ""); ch.length > 0;
         text += ch.length, ch = platform::readShiftJis(text)) {
        if (ch.code == 0x0A) {
            across += lineHeight + lineSpacing;
            longest = std::max(longest, line);
            line = 0;
        } else if (ch.code >= 0x20) {
            // This overwrites the current glyph's metrics, so after measuring, load a glyph again
            // before rendering or drawing it.
            loadGlyphMetrics(ch.code);
            line += a + b + c;
        }
    }
    // The last line ends without a line feed and is compared here.
    longest = std::max(longest, line);
    // In vertical text the line lengths run downwards and the lines add up sideways, so width and
    // height change places.
    if (vertical)
        return {across + lineHeight, longest};
    return {longest, across + lineHeight};
}

} // namespace zolib2
