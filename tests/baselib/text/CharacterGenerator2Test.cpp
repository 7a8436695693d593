// The one-glyph generator: its saved font record, font sizes and rounding, glyph placement in both
// directions against a plain model, edge modes, line changes, measuring and clipping.
#include "GlyphTestModel.h"

#include "baselib/image/ImageBARGB.h"
#include "baselib/image/ImageBS.h"
#include "baselib/image/Surface.h"
#include "baselib/platform/FontFaces.h"
#include "baselib/platform/GlyphCache.h"
#include "baselib/platform/ShiftJis.h"
#include "baselib/text/CharacterGenerator2.h"
#include "baselib/text/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <stdexcept>

using namespace zolib2;
using namespace glyphtest;
using LogFont = CharacterGenerator2::LogFont;

namespace {

// Gives the description the platform font was requested with, which can differ from the family
// finally chosen. The handle must not be empty, as it is after a font could not be made.
const platform::FontDescription& fontAsked(CharacterGenerator2& g)
{
    return g.canvas->font->handle->description();
}

// Stores v with its lowest byte first, so 700, which is 0x2BC, becomes BC 02 00 00. The vector
// must already reach to offset + 4, since nothing here grows it.
void putI32(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The model of drawChar: coverage of the glyph as the canvas draws it, blended as face (and edge).
Picture modelGlyph(CharacterGenerator2& g, std::uint16_t code, int w, int h, int x, int y,
                   std::uint32_t faceRgb, std::uint32_t edgeRgb)
{
    // Has to run first: it sets the bearings, the cell width and the bitmap size for this code,
    // which the lines below read from the generator.
    g.loadGlyphMetrics(code);
    auto font = g.canvas->font->handle;
    platform::ShiftJisBytes bytes = platform::shiftJisBytes(code);
    std::vector<int> alpha =
        g.vertical ? coverage(font, bytes.bytes, g.cellWidth, -g.rawA, g.k, g.bitmapWidth, g.bitmapHeight)
                   : coverage(font, bytes.bytes, -g.rawA, 0, g.k, g.bitmapWidth, g.bitmapHeight);
    // The coverage was drawn with the raw bearing taken out, so the rounded one is added back
    // here, along the writing direction: to x for horizontal text, to y for vertical.
    int bx = g.vertical ? x : x + g.a, by = g.vertical ? y + g.a : y;
    Picture picture(w, h);
    int bw = g.bitmapWidth, bh = g.bitmapHeight;
    // Edge pixels are blended before the face, so the face ends up on top where they overlap. A
    // mode other than 0, 1 or 2 blends nothing.
    switch (g.edgeMode) {
    case 0:
        picture.blend(alpha, bw, bh, bx, by, faceRgb);
        break;
    // One edge copy lies two pixels right and down, like a shadow, while the face stays where mode
    // 0 puts it.
    case 1:
        picture.blend(alpha, bw, bh, bx + 2, by + 2, edgeRgb);
        picture.blend(alpha, bw, bh, bx, by, faceRgb);
        break;
    // The four edge copies lie left, right, above and below of (1, 1), where the face goes.
    // Shifting the face by one keeps the outline from reaching left of or above the glyph's own
    // origin.
    case 2:
        for (auto [dx, dy] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 2}})
            picture.blend(alpha, bw, bh, bx + dx, by + dy, edgeRgb);
        picture.blend(alpha, bw, bh, bx + 1, by + 1, faceRgb);
        break;
    }
    return picture;
}

} // namespace

TEST(CharacterGenerator2Test, LogFontIsTheEightyByteRecordByteForByte)
{
    LogFont lf;
    lf.height = -20;
    lf.width = 7;
    lf.weight = 700;
    lf.italic = 1;
    lf.underline = 2;
    lf.strikeOut = 3;
    lf.padding15 = 0xAB;
    lf.charSet = 128;
    lf.outPrecision = 7;
    lf.clipPrecision = 0x01020304;
    lf.quality = 5;
    lf.pitchAndFamily = 0x31;
    lf.setFace(gothic);
    lf.edgeMode = 2;
    lf.scale = 384;
    lf.vertical = 1;
    lf.padding77[0] = 0xC1;
    lf.padding77[2] = 0xC3;

    // The record is built by offset, independently of the struct, so a reordered or resized field
    // shows up. The face takes bytes 36 to 67; whatever is not set here, such as byte 78 for
    // padding77[1], must come out as zero.
    std::vector<std::uint8_t> expected(80, 0);
    putI32(expected, 0, static_cast<std::uint32_t>(-20));
    putI32(expected, 4, 7);
    putI32(expected, 8, 700);
    expected[12] = 1;
    expected[13] = 2;
    expected[14] = 3;
    expected[15] = 0xAB;
    putI32(expected, 16, 128);
    putI32(expected, 20, 7);
    putI32(expected, 24, 0x01020304);
    putI32(expected, 28, 5);
    putI32(expected, 32, 0x31);
    std::memcpy(expected.data() + 36, gothic, std::strlen(gothic));
    putI32(expected, 68, 2);
    putI32(expected, 72, 384);
    expected[76] = 1;
    expected[77] = 0xC1;
    expected[79] = 0xC3;
    auto bytes = lf.toBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);

    // Any 80 bytes, padding and bytes after the face's terminator included, come back unchanged.
    std::mt19937 random(8);
    // fromBytes may not normalise anything: values out of range and flags other than 0 and 1 have
    // to survive as well, since records are compared as raw bytes.
    for (int round = 0; round < 20; ++round) {
        std::array<std::uint8_t, 80> record;
        for (auto& b : record)
            b = static_cast<std::uint8_t>(random());
        EXPECT_EQ(LogFont::fromBytes(record.data()).toBytes(), record);
    }
}

TEST(CharacterGenerator2Test, AFaceNameWithoutTerminatorIsBounded)
{
    std::array<std::uint8_t, 80> record = logFont(gothic, 16).toBytes();
    // The 32 bytes from offset 36 leave no room for a 0 in the field, so face has to stop at the
    // field's size instead of running on into the edge mode.
    std::memset(record.data() + 36, 'A', 32);
    LogFont lf = LogFont::fromBytes(record.data());
    EXPECT_EQ(lf.face(), std::string(32, 'A'));
    // Storing a name keeps the terminator and clears what the longer one left.
    LogFont stored = lf;
    stored.setFace(std::string(40, 'B'));
    EXPECT_EQ(stored.face(), std::string(31, 'B'));
    stored.setFace("C");
    EXPECT_EQ(stored.face(), "C");
    EXPECT_TRUE(std::all_of(stored.faceName + 1, stored.faceName + 32, [](char c) { return c == 0; }));
    stored.setFace(std::string_view());
    EXPECT_EQ(stored.face(), "");

    std::vector<std::string> warnings;
    // The handler refers to the local warnings vector, so the previous one is put back before that
    // vector goes away.
    auto previous = platform::setFontWarningHandler([&](const std::string& w) { warnings.push_back(w); });
    CharacterGenerator2 g(32, 32, 4);
    g.setLogFont(lf);
    platform::setFontWarningHandler(previous);
    // The generator asks for 31 letters, having made room for the terminator. No such font exists,
    // and the platform falls back to a family it has, so text can still be laid out.
    EXPECT_EQ(fontAsked(g).faceName, std::string(31, 'A'));
    EXPECT_EQ(g.canvas->font->handle->family(), "IPAGothic");
    EXPECT_GT(g.lineHeight, 0);
}

TEST(CharacterGenerator2Test, FaceNamesAreCutBetweenCharacters)
{
    // 15 two-byte characters and one ASCII letter before them: the 16th
    // character would need bytes 31 and 32, past the terminator's place.
    const std::string kana = "A" + [] {
        std::string s;
        for (int i = 0; i < 16; ++i)
            s += "\x82\xa0";
        return s;
    }();
    LogFont lf;
    lf.setFace(kana);
    // One letter and 15 two-byte characters fill the 31 usable bytes exactly. Without the letter,
    // byte 31 would be the first half of the 16th character, so only 30 bytes are kept.
    EXPECT_EQ(lf.face(), kana.substr(0, 31));
    lf.setFace(kana.substr(1));
    EXPECT_EQ(lf.face(), kana.substr(1, 30)) << "the split character goes";
    lf.setFace("AB\x82");
    EXPECT_EQ(lf.face(), "AB") << "a lead byte without its trail";

    // The untouched flag tells whether terminateFace must leave the whole record as it was. It may
    // cut a name that fills the field or ends in half a character, but bytes lying after a proper
    // terminator have to stay.
    struct Case {
        const char* name;
        std::string field; // 32 bytes
        std::string face;  // after terminateFace
        bool untouched;
    };
    const std::string tail(28, '\x11');
    // In the last row "X" and 15 characters take 31 bytes and a lone lead byte takes the 32nd;
    // removing that byte also makes the room for the terminator.
    const Case cases[] = {
        {"terminated, bytes after it kept", std::string("Ab\0c", 4) + tail, "Ab", true},
        {"filling the field", std::string(32, 'Q'), std::string(31, 'Q'), false},
        {"ending in a lead byte", std::string("AB\x82\0", 4) + tail, "AB", false},
        {"a split character at the end", "X" + kana.substr(1, 30) + "\x82", "X" + kana.substr(1, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.field.size(), 32u);
        std::array<std::uint8_t, 80> record = logFont(gothic, 16).toBytes();
        std::memcpy(record.data() + 36, c.field.data(), 32);
        LogFont read = LogFont::fromBytes(record.data());
        read.terminateFace();
        EXPECT_EQ(read.face(), c.face);
        EXPECT_EQ(read.toBytes() == record, c.untouched);
        EXPECT_TRUE(std::memchr(read.faceName, 0, LogFont::faceNameSize));
    }
}

TEST(CharacterGenerator2Test, FontSizeForRemovesTheEdgeAndSupersamples)
{
    struct Case {
        int edgeMode, w, h;
        TextSize expected;
    };
    // An edge of mode 1 or 2 takes 2 from each side before multiplying by 4: 8 x 16 gives 6 * 4 =
    // 24 and 14 * 4 = 56. Results below zero become 0, so a width of 0 stays 0 with an edge too.
    // Mode 3 counts as having no edge.
    const Case cases[] = {{0, 8, 16, {32, 64}}, {1, 8, 16, {24, 56}}, {2, 8, 16, {24, 56}},
                          {0, 0, 16, {0, 64}},  {1, 0, 16, {0, 56}},  {0, -3, 16, {0, 64}},
                          {1, 1, 2, {0, 0}},    {3, 8, 16, {32, 64}}};
    for (const Case& c : cases) {
        CharacterGenerator2 g(16, 16, 4);
        g.edgeMode = c.edgeMode;
        EXPECT_EQ(g.fontSizeFor(c.w, c.h), c.expected) << c.edgeMode << " " << c.w << "x" << c.h;
    }
}

TEST(CharacterGenerator2Test, SupersamplingBelowOneIsRefused)
{
    for (int k : {0, -1, -4})
        EXPECT_THROW(CharacterGenerator2(16, 16, k), std::invalid_argument) << k;
    // At 1 a font pixel equals an output pixel, so this is the smallest factor that still has to
    // give a usable line height and glyph width.
    for (int k : {1, 2, 4}) {
        CharacterGenerator2 g(64, 64, k);
        g.setLogFont(logFont(gothic, 16, 0));
        g.loadGlyphMetrics(0x82A0);
        EXPECT_GT(g.lineHeight, 0) << k;
        EXPECT_GT(g.b, 0) << k;
    }
}

TEST(CharacterGenerator2Test, SetLogFontScalesThenSupersamples)
{
    struct Case {
        int height, width, scale, edgeMode;
        int fontHeight, fontWidth;
    };
    // A scale of 256 means unchanged: 10 at 384 becomes 15, then 15 * 4 = 60. A size that is not
    // zero but would scale to nothing counts as 1, whatever its sign, so both 1 and -1 at 128 give
    // a height of 4. Zero stays 0, and -8 at full scale also ends as 0.
    const Case cases[] = {
        {20, 0, 128, 0, 40, 0}, {1, 1, 128, 0, 4, 4}, {16, 8, 256, 0, 64, 32}, {16, 0, 256, 1, 56, 0},
        {-8, 0, 256, 0, 0, 0},  {0, 0, 256, 0, 0, 0}, {10, 0, 384, 0, 60, 0},  {-1, 0, 128, 0, 4, 0},
    };
    for (const Case& c : cases) {
        CharacterGenerator2 g(64, 64, 4);
        LogFont lf = logFont(gothic, c.height, c.edgeMode);
        lf.width = c.width;
        lf.scale = c.scale;
        g.setLogFont(lf);
        EXPECT_EQ(fontAsked(g).height, c.fontHeight) << c.height << " * " << c.scale;
        EXPECT_EQ(fontAsked(g).width, c.fontWidth) << c.width << " * " << c.scale;
        EXPECT_EQ(fontAsked(g).escapement, 0);
    }
    CharacterGenerator2 g(64, 64, 4);
    // Vertical text sets both angles of the requested font, while the horizontal cases above keep
    // an escapement of 0.
    g.setLogFont(logFont(verticalGothic, 16, 0, true));
    EXPECT_EQ(fontAsked(g).escapement, 2700);
    EXPECT_EQ(fontAsked(g).orientation, 2700);
    EXPECT_EQ(g.vertical, 1);
}

TEST(CharacterGenerator2Test, LineMetricsRoundAsGiven)
{
    for (int height : {13, 16, 21}) {
        for (int edgeMode : {0, 1, 2}) {
            CharacterGenerator2 g(64, 64, 4);
            g.setLogFont(logFont(gothic, height, edgeMode));
            const platform::FontMetrics& m = g.metrics;
            // The line height rounds up and the ascent rounds down, so the descent, taken as their
            // difference, receives the remainder. A metrics height of 65 gives (65 + 3) / 4 = 17,
            // or 19 with an edge. Mode 2 alone adds 1 to the ascent, matching the face it draws
            // one pixel lower.
            int lineHeight = (m.height + 3) / 4;
            EXPECT_EQ(g.lineHeight, lineHeight + (edgeMode ? 2 : 0));
            EXPECT_EQ(g.ascent, m.ascent / 4 + (edgeMode == 2 ? 1 : 0));
            EXPECT_EQ(g.descent, lineHeight - m.ascent / 4);
            // The stored record keeps the size as given, not the scaled and supersampled one, so
            // it can be saved and applied again without drifting.
            EXPECT_EQ(g.logFont.toBytes(), logFont(gothic, height, edgeMode).toBytes());
        }
    }
}

TEST(CharacterGenerator2Test, AFailedFontKeepsThePreviousOne)
{
    CharacterGenerator2 g(64, 64, 4);
    g.setLogFont(logFont(gothic, 16));
    // Both values are taken before the failing call, to show that the drawing context still holds
    // the old font and that the metrics still describe it.
    platform::FontMetrics before = g.metrics;
    auto font = g.canvas->dc->font();
    g.setLogFont(logFont(gothic, 1 << 22)); // no rasteriser makes a font millions of pixels high
    EXPECT_FALSE(g.canvas->font->handle);
    EXPECT_EQ(g.canvas->dc->font(), font);
    EXPECT_EQ(g.metrics.height, before.height);
}

TEST(CharacterGenerator2Test, GlyphMetricsRoundBearingsTowardZero)
{
    CharacterGenerator2 g(64, 64, 4);
    // An italic proportional face is used because its letters reach outside their cells and so
    // have negative bearings, the values on which the rounding rules differ.
    g.setLogFont(logFont(pGothic, 16, 0, false, true));
    bool truncationMattered = false;
    for (std::uint16_t code = 0x21; code < 0x7F; ++code) {
        g.loadGlyphMetrics(code);
        // Adding 2 before dividing by 4 rounds to the nearest pixel, but the quotient is cut
        // toward zero: a raw bearing of -3 gives -1 / 4 = 0, where flooring would give -1.
        EXPECT_EQ(g.a, static_cast<int>(std::trunc((g.rawA + 2) / 4.0))) << char(code);
        EXPECT_EQ(g.c, static_cast<int>(std::trunc((g.rawC + 2) / 4.0))) << char(code);
        EXPECT_EQ(g.b, static_cast<int>(std::ceil(g.rawB / 4.0))) << char(code);
        // The bitmap is limited to the 64-pixel canvas, while b above keeps the full width for the
        // advance.
        EXPECT_EQ(g.bitmapWidth, std::min(64, static_cast<int>(std::ceil(g.rawB / 4.0))));
        EXPECT_EQ(g.bitmapHeight, static_cast<int>(std::ceil(g.metrics.height / 4.0)));
        // Records whether some glyph really tells cutting from flooring. Without one, the loop
        // would pass under either rule and prove nothing about negative bearings.
        truncationMattered |= std::floor((g.rawA + 2) / 4.0) != g.a || std::floor((g.rawC + 2) / 4.0) != g.c;
    }
    EXPECT_TRUE(truncationMattered) << "no glyph with a negative bearing that floors differently";
}

TEST(CharacterGenerator2Test, GlyphsMatchThePlainModelInBothDirectionsAndEveryEdgeMode)
{
    struct Case {
        const char* face;
        bool vertical, italic;
        std::uint16_t code;
    };
    const Case cases[] = {{gothic, false, false, 0x82A0},        {pGothic, false, true, 'j'},
                          {pGothic, false, false, 'f'},          {gothic, false, false, 'g'},
                          {verticalGothic, true, false, 0x82A0}, {verticalGothic, true, false, 0x8141},
                          {verticalGothic, true, false, 'g'}};
    for (const Case& c : cases) {
        for (int edgeMode : {0, 1, 2}) {
            CharacterGenerator2 g(32, 32, 4);
            g.setLogFont(logFont(c.face, 20, edgeMode, c.vertical, c.italic));
            g.setFaceColor(0xFFFFFF);
            g.setEdgeColor(0x2040C0);
            auto target = image(60, 60);
            // Starting well inside the 60 x 60 target leaves room for a glyph whose bearing puts
            // pixels before x or y.
            const int x = 20, y = 12;
            CharacterGenerator2::GlyphAdvance advance;
            g.drawChar(*target, x, y, c.code, &advance);
            // modelGlyph loads the metrics for the same code again, so the generator's values
            // still belong to this glyph when the advance is compared below.
            Picture model = modelGlyph(g, c.code, 60, 60, x, y, 0xFFFFFF, 0x2040C0);
            EXPECT_EQ(pixels(*target), model.pixels) << c.code << " edge mode " << edgeMode;
            EXPECT_EQ(advance.a, g.a);
            // The advance uses the glyph's full width, not the bitmap width limited by the canvas,
            // and gains 2 for the room the edge takes in modes 1 and 2.
            EXPECT_EQ(advance.b, static_cast<int>(std::ceil(g.rawB / 4.0)) + (edgeMode ? 2 : 0));
        }
    }
}

TEST(CharacterGenerator2Test, CoverageHasTheLevelsOfAFourByFourBox)
{
    CharacterGenerator2 g(32, 32, 4);
    g.setLogFont(logFont(gothic, 24));
    // Metrics come before rendering, as they set the bitmap size that the loops over the mask rely
    // on.
    g.loadGlyphMetrics(0x82A0);
    g.renderGlyph(0x82A0);
    std::set<int> levels;
    for (int y = 0; y < g.bitmapHeight; ++y)
        for (int x = 0; x < g.bitmapWidth; ++x)
            levels.insert(g.mask->row(y)[x]);
    std::set<int> boxLevels;
    // A 4 x 4 box has 16 samples, so 0 to 16 of them can be covered, which makes 17 possible
    // levels; 8 covered samples give 255 * 8 / 16 = 127.
    for (int n = 0; n <= 16; ++n)
        boxLevels.insert(255 * n / 16);
    for (int level : levels)
        EXPECT_TRUE(boxLevels.count(level)) << level;
    // Guards against a mask that is blank or purely black and white, which would also pass the
    // check on single levels.
    EXPECT_GT(levels.size(), 5u);
    EXPECT_TRUE(levels.count(0) && levels.count(255));
}

TEST(CharacterGenerator2Test, LineFeedsStartTheNextLineOrColumn)
{
    for (bool vertical : {false, true}) {
        CharacterGenerator2 g(32, 32, 4);
        g.setLogFont(logFont(vertical ? verticalGothic : gothic, 16, 1, vertical));
        g.setFaceColor(0xFFFFFF);
        g.setEdgeColor(0x0000FF);
        const int x = 60, y = 10, lineSpacing = 3;
        auto drawn = image(120, 120), expected = image(120, 120);
        // The literal is split so that the B is not read as another hex digit of \x01. That
        // control byte draws nothing and takes no room: B is expected right after the advance of
        // A.
        g.drawString(*drawn, x, y,
                     "A\x01"
                     "B\nC",
                     lineSpacing);
        CharacterGenerator2::GlyphAdvance a, b;
        g.drawChar(*expected, x, y, 'A', &a);
        int along = a.a + a.b + a.c;
        g.drawChar(*expected, vertical ? x : x + along, vertical ? y + along : y, 'B', &b);
        int step = g.lineHeight + lineSpacing;
        // A new line goes down by the step, but a new column goes left, as vertical text runs from
        // right to left. The other coordinate returns to its starting value.
        g.drawChar(*expected, vertical ? x - step : x, vertical ? y : y + step, 'C', nullptr);
        EXPECT_EQ(pixels(*drawn), pixels(*expected)) << vertical;
    }
}

TEST(CharacterGenerator2Test, InvalidTrailBytesAndTheTerminator)
{
    CharacterGenerator2 g(32, 32, 4);
    g.setLogFont(logFont(gothic, 16));
    g.setFaceColor(0xFFFFFF);
    auto drawn = image(100, 40), expected = image(100, 40);
    // A lead byte with an invalid trail byte is drawn as the lead byte alone; the trail is skipped.
    g.drawString(*drawn, 5, 5,
                 "\x81\x7F"
                 "A",
                 0);
    CharacterGenerator2::GlyphAdvance lead;
    // The lone lead byte still has an advance of its own, and A must follow after exactly that
    // distance.
    g.drawChar(*expected, 5, 5, 0x81, &lead);
    g.drawChar(*expected, 5 + lead.a + lead.b + lead.c, 5, 'A', nullptr);
    EXPECT_EQ(pixels(*drawn), pixels(*expected));

    // A lead byte right before the terminator ends the text there (the buffer is exactly sized).
    std::vector<char> text = {'A', '\x82', '\0'};
    auto one = image(100, 40), other = image(100, 40);
    g.drawString(*one, 5, 5, text.data(), 0);
    g.drawString(*other, 5, 5, "A", 0);
    EXPECT_EQ(pixels(*one), pixels(*other));
    // Measuring has to stop at the same place as drawing, or a layout would reserve room for a
    // character that is not drawn.
    EXPECT_EQ(g.measureString(text.data(), 0), g.measureString("A", 0));
}

TEST(CharacterGenerator2Test, MeasureStringSumsAdvancesAndLines)
{
    for (bool vertical : {false, true}) {
        CharacterGenerator2 g(32, 32, 4);
        g.setLogFont(logFont(vertical ? verticalGothic : gothic, 16, 0, vertical));
        // Each call overwrites the generator's current glyph metrics, so the sums are kept in
        // locals before the next code is loaded.
        auto advanceOf = [&](std::uint16_t code) {
            g.loadGlyphMetrics(code);
            return g.a + g.b + g.c;
        };
        int ab = advanceOf('A') + advanceOf(0x82A0), c = advanceOf('C');
        TextSize size = g.measureString("A\x82\xa0\nC", 4);
        TextSize empty = g.measureString("", 4);
        if (vertical) {
            // Line spacing counts only between lines, so two lines give 2 * lineHeight + 4. The
            // extent along the text is that of the longest line, and an empty text still takes up
            // one line across. For vertical text the two sides change places.
            EXPECT_EQ(size, (TextSize{2 * g.lineHeight + 4, std::max(ab, c)}));
            EXPECT_EQ(empty, (TextSize{g.lineHeight, 0}));
        } else {
            EXPECT_EQ(size, (TextSize{std::max(ab, c), 2 * g.lineHeight + 4}));
            EXPECT_EQ(empty, (TextSize{0, g.lineHeight}));
        }
    }
}

TEST(CharacterGenerator2Test, DrawingStaysInsideTheClipRectangle)
{
    CharacterGenerator2 g(24, 24, 4);
    g.setLogFont(logFont(gothic, 20, 2));
    g.setFaceColor(0xFFFFFF);
    g.setEdgeColor(0xFF0000);
    auto target = image(50, 50, 0x808080);
    // The clip is set before the origin and stays at surface pixels 10 to 29 in both directions;
    // moving the origin afterwards must not move it.
    target->setClip(10, 10, 20, 20);
    target->setOrigin(3, 4);
    // Starts run from -40 to 44 in steps of 7, so glyphs fall wholly outside, across the borders
    // and wholly inside the clip, and some leave the surface itself.
    for (int y = -40; y < 50; y += 7)
        for (int x = -40; x < 50; x += 7)
            g.drawString(*target, x, y, "\x82\xa0g", 0);
    int changed = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) {
            // getPixel counts from the origin, so 3 and 4 are subtracted to reach surface pixel
            // (x, y).
            std::uint32_t p = target->getPixel(x - 3, y - 4);
            bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            if (!inside) {
                EXPECT_EQ(p, 0x808080u) << x << "," << y;
            }
            changed += p != 0x808080u;
        }
    // Without this, a generator that drew nothing would pass.
    EXPECT_GT(changed, 0);
}

TEST(CharacterGenerator2Test, TheGlyphCacheGivesIdenticalPixelsWithoutRenderingAgain)
{
    const char* page = "\x82\xb1\x82\xea\x82\xcd\x83\x65\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42\nABC";
    // Two separate generators are used so that the second cannot profit from a mask kept in the
    // first; what they share is the single cache instance. Their font settings have to match for
    // the stored glyphs to be found.
    CharacterGenerator2 first(32, 32, 4), second(32, 32, 4);
    for (CharacterGenerator2* g : {&first, &second}) {
        g->setLogFont(logFont(gothic, 18));
        g->setFaceColor(0xFFFFFF);
    }
    auto one = image(200, 60), two = image(200, 60);
    first.drawString(*one, 0, 0, page, 2);
    // The counter is copied after the first page is drawn. An unchanged render count then means
    // that the second page, line feed and ASCII letters included, came entirely from the cache.
    platform::GlyphCache::Stats before = platform::GlyphCache::instance().stats();
    second.drawString(*two, 0, 0, page, 2);
    EXPECT_EQ(platform::GlyphCache::instance().stats().renders, before.renders);
    EXPECT_EQ(pixels(*one), pixels(*two));
}
