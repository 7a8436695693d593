// Where the text feeder puts each character it feeds: the message frame.
#pragma once

#include <cstdint>

namespace qor {

class TextEater {
public:
    virtual ~TextEater() = default;
    // A character as the code reader gives it: one byte, or a Shift-JIS
    // lead * 256 + trail; control codes arrive too.
    virtual void eat(std::uint16_t code) = 0;
};

} // namespace qor
