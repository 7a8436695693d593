// The reading shown over a group of base characters. Every base character
// holds it; the line that lays out the group draws it over the group's extent,
// spreading its characters when the base is wider.
#pragma once

#include "engine/stage/TextAreaStyle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class TextAreaInline;
class TextAreaPaint;

class TextAreaRuby {
public:
    // Measured in its own style: width is the text's natural extent (negative
    // outer bearings included), height the style's line height.
    TextAreaRuby(std::string_view text, const TextAreaStyle& style, TextAreaPaint& paint);

    // The group's first and last base items (owned by their line).
    void setFirst(TextAreaInline* item) { first_ = item; }
    void setLast(TextAreaInline* item) { last_ = item; }
    TextAreaInline* getFirst() const { return first_; }
    TextAreaInline* getLast() const { return last_; }

    // Draws the text from (x, y) along `extent` pixels of the line.
    void draw(TextAreaPaint& paint, int x, int y, int extent);

    const std::string& getText() const { return text_; }
    int getCount() const { return count_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

private:
    std::string text_;
    std::vector<std::uint16_t> codes_;
    int count_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextAreaStyle style_;
    TextAreaInline* first_ = nullptr;
    TextAreaInline* last_ = nullptr;
};

} // namespace qor
