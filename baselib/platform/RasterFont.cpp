#include "baselib/platform/RasterFont.h"

#include "baselib/platform/CodePage.h"
#include "baselib/platform/Cp932Unicode.h"
#include "baselib/platform/FontFaces.h"
#include "baselib/platform/GlyphCache.h"
#include "baselib/platform/ShiftJis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

namespace zolib2::platform {
namespace {

// A font file opened once for the whole process and shared by every size.
struct LoadedFace {
    int id = 0;
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
};

// FreeType objects are not safe to use from two threads at once; every use
// holds `mutex`. Never destroyed: fonts may outlive any static destructor.
struct Backend {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::map<std::string, LoadedFace*> faces;

    static Backend& instance()
    {
        static Backend* backend = new Backend;
        return *backend;
    }

    LoadedFace* open(const FontFaceFile& file)
    {
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return nullptr;
        }
        std::string key = file.path + '\n' + std::to_string(file.index);
        auto it = faces.find(key);
        if (it != faces.end())
            return it->second;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0 || !FT_IS_SCALABLE(face)) {
            if (face)
                FT_Done_Face(face);
            return nullptr;
        }
        hb_blob_t* blob = hb_blob_create_from_file(file.path.c_str());
        hb_face_t* shaperFace = hb_face_create(blob, static_cast<unsigned>(file.index));
        hb_blob_destroy(blob);
        auto* loaded = new LoadedFace{static_cast<int>(faces.size()) + 1, face, hb_font_create(shaperFace)};
        hb_face_destroy(shaperFace);
        faces.emplace(key, loaded);
        return loaded;
    }
};

constexpr int styleBold = 1;
constexpr int styleItalic = 2;
constexpr int styleVertical = 4;
constexpr int styleUpright = 8;

constexpr double maxPixelSize = 2048;

int roundPixels(FT_Pos value26)
{
    return static_cast<int>((value26 + 32) >> 6);
}

// The glyph a character takes in vertical text: the font's "vert" and "vrt2"
// substitutions, which HarfBuzz applies to top-to-bottom runs.
FT_UInt verticalGlyph(hb_font_t* font, char32_t character)
{
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_codepoints(buffer, reinterpret_cast<const hb_codepoint_t*>(&character), 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    hb_buffer_guess_segment_properties(buffer);
    hb_feature_t vert{HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(font, buffer, &vert, 1);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    FT_UInt glyph = count > 0 ? info[0].codepoint : 0;
    hb_buffer_destroy(buffer);
    return glyph;
}

void fillRect(const PixelTarget& target, int x, int y, int w, int h, std::uint32_t value)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, target.width), y1 = std::min(y + h, target.height);
    if (x0 >= x1)
        return;
    for (int row = y0; row < y1; ++row) {
        std::uint8_t* p = target.data + static_cast<std::ptrdiff_t>(row) * target.pitch;
        if (target.bytesPerPixel == 1) {
            std::fill(p + x0, p + x1, static_cast<std::uint8_t>(value));
        } else {
            for (int col = x0; col < x1; ++col) {
                p[col * 3] = static_cast<std::uint8_t>(value);
                p[col * 3 + 1] = static_cast<std::uint8_t>(value >> 8);
                p[col * 3 + 2] = static_cast<std::uint8_t>(value >> 16);
            }
        }
    }
}

// Writes the glyph's ink with its top-left at (x, y), clipped to the target.
void stamp(const PixelTarget& target, const Glyph& glyph, int x, int y, std::uint32_t value)
{
    int i0 = std::max(0, -x), j0 = std::max(0, -y);
    int i1 = std::min(glyph.width, target.width - x), j1 = std::min(glyph.height, target.height - y);
    auto b = static_cast<std::uint8_t>(value), g = static_cast<std::uint8_t>(value >> 8),
         r = static_cast<std::uint8_t>(value >> 16);
    for (int j = j0; j < j1; ++j) {
        const std::uint8_t* ink = glyph.ink.data() + static_cast<std::ptrdiff_t>(j) * glyph.width;
        std::uint8_t* p = target.data + static_cast<std::ptrdiff_t>(y + j) * target.pitch;
        if (target.bytesPerPixel == 1) {
            // Ink bytes are 0 or 0xFF: a select without branches, which the
            // compiler vectorises.
            std::uint8_t* q = p + (x + i0);
            const std::uint8_t* m = ink + i0;
            for (int i = 0; i < i1 - i0; ++i)
                q[i] = static_cast<std::uint8_t>((q[i] & ~m[i]) | (b & m[i]));
        } else {
            for (int i = i0; i < i1; ++i) {
                if (ink[i]) {
                    std::uint8_t* q = p + (x + i) * 3;
                    q[0] = b;
                    q[1] = g;
                    q[2] = r;
                }
            }
        }
    }
}

} // namespace

GlyphCache& GlyphCache::instance()
{
    static GlyphCache* cache = new GlyphCache;
    return *cache;
}

struct RasterFont::Impl {
    LoadedFace* face = nullptr;
    FT_Size size = nullptr;
    GlyphKey key;
    FT_Pos boldStrength = 0;
    int underlinePosition = 0;
    int underlineThickness = 0;
    int strikeOutPosition = 0;
    int strikeOutThickness = 0;

    // Runs under the backend's lock.
    ~Impl()
    {
        if (size)
            FT_Done_Size(size);
    }

    Glyph render(std::uint16_t code, const FontMetrics& metrics) const;
};

Glyph RasterFont::Impl::render(std::uint16_t code, const FontMetrics& metrics) const
{
    std::lock_guard lock(Backend::instance().mutex);
    Glyph glyph;
    FT_Face ftFace = face->face;
    FT_Activate_Size(size);
    char32_t character = cp932CodeToUnicode(code);
    bool upright = (key.style & styleUpright) && code >= 256;
    FT_UInt index = upright ? verticalGlyph(face->shaper, character) : FT_Get_Char_Index(ftFace, character);
    if (FT_Load_Glyph(ftFace, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0)
        return glyph;
    FT_GlyphSlot slot = ftFace->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return glyph;
    FT_Pos advance = slot->advance.x;
    if (key.style & styleBold) {
        FT_Outline_EmboldenXY(&slot->outline, boldStrength, 0);
        advance += boldStrength;
    }
    if (key.style & styleItalic) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return glyph;

    const FT_Bitmap& bitmap = slot->bitmap;
    auto bitAt = [&](int i, int j) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(j) * bitmap.pitch;
        return ((row[i >> 3] >> (7 - (i & 7))) & 1) != 0;
    };
    // The bitmap covers the outline's control box; cut it to the ink, so
    // that the widths are those of the black box.
    int x0 = static_cast<int>(bitmap.width), x1 = -1, y0 = static_cast<int>(bitmap.rows), y1 = -1;
    for (int j = 0; j < static_cast<int>(bitmap.rows); ++j)
        for (int i = 0; i < static_cast<int>(bitmap.width); ++i)
            if (bitAt(i, j)) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
            }
    int w = std::max(0, x1 - x0 + 1), h = std::max(0, y1 - y0 + 1);
    int bearingLeft = slot->bitmap_left + (w > 0 ? x0 : 0), bearingTop = slot->bitmap_top - (h > 0 ? y0 : 0);
    auto inkAt = [&](int i, int j) -> std::uint8_t { return bitAt(x0 + i, y0 + j) ? 0xFF : 0; };
    int horizontalAdvance = roundPixels(advance);
    glyph.ink.resize(static_cast<size_t>(w) * h);

    if (!(key.style & styleVertical)) {
        glyph.width = w;
        glyph.height = h;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                glyph.ink[static_cast<size_t>(j) * w + i] = inkAt(i, j);
        glyph.left = bearingLeft;
        glyph.top = metrics.ascent - bearingTop;
        glyph.advance = horizontalAdvance;
        glyph.a = w > 0 ? bearingLeft : 0;
        glyph.b = w > 0 ? w : horizontalAdvance;
        glyph.c = horizontalAdvance - glyph.a - glyph.b;
    } else if (!upright) {
        // Turned a quarter clockwise: the glyph's up points right and its
        // baseline lies `ascent` left of the cell's right side.
        glyph.width = h;
        glyph.height = w;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                glyph.ink[static_cast<size_t>(i) * h + (h - 1 - j)] = inkAt(i, j);
        glyph.left = -metrics.ascent + bearingTop - h;
        glyph.top = bearingLeft;
        glyph.advance = horizontalAdvance;
        glyph.a = w > 0 ? bearingLeft : 0;
        glyph.b = w > 0 ? w : horizontalAdvance;
        glyph.c = horizontalAdvance - glyph.a - glyph.b;
    } else {
        // Upright in its column: the vertical origin sits on the column's centre
        // line, the ink hangs below it by the vertical bearing.
        glyph.width = w;
        glyph.height = h;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                glyph.ink[static_cast<size_t>(j) * w + i] = inkAt(i, j);
        const FT_Glyph_Metrics& m = slot->metrics;
        int originX = roundPixels(m.horiBearingX - m.vertBearingX);
        int originY = roundPixels(m.horiBearingY + m.vertBearingY);
        int verticalAdvance = roundPixels(m.vertAdvance);
        glyph.left = -((metrics.height + 1) / 2) - originX + bearingLeft;
        glyph.top = originY - bearingTop;
        glyph.advance = verticalAdvance;
        glyph.a = h > 0 ? glyph.top : 0;
        glyph.b = h > 0 ? h : verticalAdvance;
        glyph.c = verticalAdvance - glyph.a - glyph.b;
    }
    return glyph;
}

RasterFont::RasterFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RasterFont::~RasterFont()
{
    std::lock_guard lock(Backend::instance().mutex);
    impl_.reset();
}

std::shared_ptr<RasterFont> RasterFont::create(const FontDescription& description)
{
    std::string_view faceName = description.faceName;
    bool atFace = !faceName.empty() && faceName[0] == '@';
    if (atFace)
        faceName.remove_prefix(1);
    auto file = findFontFace(cp932ToUtf8(faceName));
    if (!file)
        return nullptr;

    Backend& backend = Backend::instance();
    std::lock_guard lock(backend.mutex);
    LoadedFace* face = backend.open(*file);
    if (!face)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    FT_Face ftFace = face->face;
    if (FT_New_Size(ftFace, &impl->size) != 0) {
        impl->size = nullptr;
        return nullptr;
    }
    FT_Activate_Size(impl->size);

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
    double unitsPerEm = ftFace->units_per_EM;
    // The cell is the face's ascender plus descender. The Windows faces the
    // scenarios name have a cell of exactly one em, and so do the IPA fonts
    // by these values (their OS/2 Windows metrics add 7% below), so a cell
    // height gives the advances and line heights the game was laid out with.
    // The deepest Latin descenders of IPA fonts reach below that cell.
    double cellAscent = ftFace->ascender > 0 ? ftFace->ascender : unitsPerEm * 0.88;
    double cellDescent = ftFace->descender < 0 ? -ftFace->descender : unitsPerEm * 0.12;
    double averageWidth = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;

    // A positive height is the cell (ascent + descent), a negative one the em.
    double cellHeight = description.height > 0 ? description.height : 16.0;
    double emY = description.height < 0 ? -static_cast<double>(description.height)
                                        : cellHeight * unitsPerEm / (cellAscent + cellDescent);
    double emX = description.width != 0 ? std::abs(description.width) * unitsPerEm / averageWidth : emY;
    // Larger fonts than any canvas holds are refused: a size read from a save
    // must not make every glyph a rendering of megabytes.
    if (emX > maxPixelSize || emY > maxPixelSize)
        return nullptr;
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, std::max<FT_Long>(64, std::lround(emX * 64)),
                               std::max<FT_Long>(64, std::lround(emY * 64)), 0, 0};
    if (FT_Request_Size(ftFace, &request) != 0)
        return nullptr;
    FT_Fixed xScale = impl->size->metrics.x_scale, yScale = impl->size->metrics.y_scale;
    auto scaleY = [&](double units) { return roundPixels(FT_MulFix(std::lround(units), yScale)); };
    auto scaleX = [&](double units) { return roundPixels(FT_MulFix(std::lround(units), xScale)); };

    FontMetrics metrics;
    metrics.ascent = scaleY(cellAscent);
    // A cell height asked for is the height reported: rounding ascent and
    // descent apart would make some sizes one pixel taller, and a line one
    // target pixel taller after the supersampling.
    metrics.height =
        description.height >= 0 ? static_cast<int>(cellHeight) : metrics.ascent + scaleY(cellDescent);
    metrics.ascent = std::min(metrics.ascent, metrics.height);
    metrics.descent = metrics.height - metrics.ascent;
    metrics.internalLeading = std::max(0, metrics.height - scaleY(unitsPerEm));
    metrics.aveCharWidth = scaleX(averageWidth);
    metrics.maxCharWidth = scaleX(ftFace->max_advance_width);
    metrics.weight = description.weight > 0 ? description.weight : 400;

    bool bold = description.weight >= 600 && !(ftFace->style_flags & FT_STYLE_FLAG_BOLD);
    bool italic = description.italic && !(ftFace->style_flags & FT_STYLE_FLAG_ITALIC);
    bool vertical = description.escapement == 2700;
    impl->face = face;
    impl->boldStrength = std::max<FT_Pos>(64, FT_MulFix(ftFace->units_per_EM, yScale) / 24);
    impl->key = {face->id, static_cast<int>(request.width), static_cast<int>(request.height),
                 (bold ? styleBold : 0) | (italic ? styleItalic : 0) | (vertical ? styleVertical : 0) |
                     (vertical && atFace ? styleUpright : 0),
                 0};
    impl->underlinePosition = scaleY(-ftFace->underline_position);
    impl->underlineThickness = std::max(1, scaleY(ftFace->underline_thickness));
    impl->strikeOutPosition = os2 ? scaleY(os2->yStrikeoutPosition) : metrics.ascent / 3;
    impl->strikeOutThickness = std::max(1, os2 ? scaleY(os2->yStrikeoutSize) : impl->underlineThickness);

    auto font = std::shared_ptr<RasterFont>(new RasterFont(std::move(impl)));
    font->description_ = description;
    font->metrics_ = metrics;
    font->family_ = file->family;
    font->vertical_ = vertical;
    return font;
}

std::shared_ptr<const Glyph> RasterFont::glyph(std::uint16_t code) const
{
    GlyphKey key = impl_->key;
    key.code = code;
    return GlyphCache::instance().get(key, [&] { return impl_->render(code, metrics_); });
}

Glyph RasterFont::renderUncached(std::uint16_t code) const
{
    return impl_->render(code, metrics_);
}

GlyphWidths RasterFont::glyphWidths(std::uint16_t code) const
{
    auto g = glyph(code);
    return {g->a, g->b, g->c};
}

TextSize RasterFont::textExtent(const char* text) const
{
    TextSize size{0, metrics_.height};
    for (ShiftJisChar ch = readShiftJis(text); ch.length > 0; text += ch.length, ch = readShiftJis(text))
        size.cx += glyph(ch.code)->advance;
    return size;
}

void RasterFont::drawText(const PixelTarget& target, int x, int y, const char* text, std::uint32_t ink,
                          const std::uint32_t* background) const
{
    if (!target.data || !text)
        return;
    int length = textExtent(text).cx;
    int height = metrics_.height;
    if (background) {
        if (vertical_)
            fillRect(target, x - height, y, height, length, *background);
        else
            fillRect(target, x, y, length, height, *background);
    }
    int penX = x, penY = y;
    for (ShiftJisChar ch = readShiftJis(text); ch.length > 0; text += ch.length, ch = readShiftJis(text)) {
        auto g = glyph(ch.code);
        stamp(target, *g, penX + g->left, penY + g->top, ink);
        (vertical_ ? penY : penX) += g->advance;
    }
    // Lines run along the text at a distance from the baseline; in vertical
    // text the baseline is a column `ascent` left of the cell's right side.
    auto line = [&](int aboveBaseline, int thickness) {
        if (vertical_)
            fillRect(target, x - metrics_.ascent + aboveBaseline - thickness / 2, y, thickness, length, ink);
        else
            fillRect(target, x, y + metrics_.ascent - aboveBaseline - thickness / 2, length, thickness, ink);
    };
    if (description_.underline)
        line(-impl_->underlinePosition, impl_->underlineThickness);
    if (description_.strikeOut)
        line(impl_->strikeOutPosition, impl_->strikeOutThickness);
}

} // namespace zolib2::platform
