// Lays Shift-JIS text out into a rectangle with a CharacterGenerator2: lines
// wrap at the rectangle's far edge (columns, right to left, in vertical
// writing); nothing checks the other far edge.
#pragma once

#include <cstdint>

namespace zolib2 {

class CharacterGenerator2;
class Image;

struct TextFlowCursor {
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The pen starts at the rectangle's top-left, or top-right in vertical writing.
    void init(Image* target, CharacterGenerator2* generator, int lineSpacing, const Rect& rect);
    // Draws characters until a line ends (a wrap or a line feed) or the text
    // does; returns the first byte not consumed. A glyph too long for an empty
    // line is drawn at the line start and consumed, so the flow always moves on.
    const char* putRun(const char* text);
    // putRun until the terminating zero.
    void putAll(const char* text);

    Image* target;
    CharacterGenerator2* generator;
    int lineSpacing;
    Rect rect;
    int penX;
    int penY;

private:
    void newLine();
};

} // namespace zolib2
