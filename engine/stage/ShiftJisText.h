// The character codes of a Shift-JIS text in a bounded view: the text ends at
// its first zero byte or at the end of the view, whichever comes first, so no
// lead byte ever reads past it.
#pragma once

#include "baselib/platform/ShiftJis.h"

#include <cstdint>
#include <string_view>

namespace qor {

class ShiftJisText {
public:
    explicit ShiftJisText(std::string_view text) : text_(text) {}

    // The next code: lead << 8 | trail, or one byte. A lead byte followed by a
    // byte that cannot trail it consumes that byte and stands alone; a lead
    // byte at the end stands alone and the text ends after it.
    bool next(std::uint16_t& code)
    {
        if (pos_ >= text_.size() || text_[pos_] == 0)
            return false;
        auto lead = static_cast<std::uint8_t>(text_[pos_++]);
        code = lead;
        if (!zolib2::platform::isShiftJisLeadByte(lead) || pos_ >= text_.size() || text_[pos_] == 0)
            return true;
        auto trail = static_cast<std::uint8_t>(text_[pos_++]);
        if (zolib2::platform::isShiftJisTrailByte(trail))
            code = static_cast<std::uint16_t>(lead << 8 | trail);
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace qor
