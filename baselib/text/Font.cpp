/*
 * Turns a Shift-JIS face name and the usual font parameters into a platform raster font kept in a
 * shared handle. Both ways of making one end in createFull, which replaces the handle with
 * whatever the platform returns, so success simply means that the handle is set.
 */
#include "baselib/text/Font.h"

#include <algorithm>

namespace zolib2 {

namespace {
constexpr size_t maxFaceBytes = 31;
}

Font::~Font() = default;

bool Font::create(std::string_view face, int height, int width)
{
    return createFull(height, width, 0, 0, 400, false, false, false, 128, 0, 0, 0, 0, face);
}

bool Font::createFull(int height, int width, int escapement, int orientation, int weight, bool italic,
                      bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision,
                      int quality, int pitchAndFamily, std::string_view face)
{
    platform::FontDescription description;
    description.height = height;
    description.width = width;
    description.escapement = escapement;
    description.orientation = orientation;
    description.weight = weight;
    description.italic = italic;
    description.underline = underline;
    description.strikeOut = strikeOut;
    description.charSet = charSet;
    description.outPrecision = outPrecision;
    description.clipPrecision = clipPrecision;
    description.quality = quality;
    description.pitchAndFamily = pitchAndFamily;
    // With no zero in the name, find gives npos and min picks 31: a 40-byte name keeps 31 bytes,
    // one with a zero at index 9 keeps 9.
    face = face.substr(0, std::min(face.find('\0'), maxFaceBytes));
    description.faceName = std::string(face);
    handle = platform::RasterFont::create(description);
    return handle != nullptr;
}

} // namespace zolib2
