// A font the glyph generators select into their canvas surfaces; shared, so
// that a surface keeps the font it has selected alive.
#pragma once

#include "baselib/platform/RasterFont.h"

#include <memory>
#include <string_view>

namespace zolib2 {

class Font {
public:
    Font() = default;
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Replaces the handle by a font of that height and width, weight 400,
    // character set 128, everything else 0. `face` is Shift-JIS (at most 31
    // bytes are used, as Windows keeps them). True when a font was made.
    bool create(std::string_view face, int height, int width);
    bool createFull(int height, int width, int escapement, int orientation, int weight, bool italic,
                    bool underline, bool strikeOut, int charSet, int outPrecision, int clipPrecision,
                    int quality, int pitchAndFamily, std::string_view face);

    // None until a create succeeds; a failed create leaves none.
    std::shared_ptr<platform::RasterFont> handle;
};

} // namespace zolib2
