// How a run of text in a text area looks: its font and its face and edge
// colours. A value copied into every character and ruby when it is made, so
// text keeps its look when the area's style changes later.
#pragma once

#include "baselib/text/CharacterGenerator2.h"

#include <cstdint>
#include <memory>

namespace qor {

struct TextAreaStyle {
    // Shared, and compared by identity: a style change makes a new font object.
    std::shared_ptr<const zolib2::CharacterGenerator2::LogFont> font;
    // 0x00RRGGBB.
    std::uint32_t faceColor = 0;
    std::uint32_t edgeColor = 0;
};

} // namespace qor
