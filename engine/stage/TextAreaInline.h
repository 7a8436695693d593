// One item of a text area's line: a character, a character under a ruby, or
// an empty extent. Its extent along the line is A + B + C (a glyph's leading
// bearing, body and trailing bearing).
#pragma once

#include "baselib/ui/Rect.h"

namespace qor {

class TextAreaLine;
class TextAreaPaint;
class TextAreaRuby;

struct TextAreaAdvance {
    int a = 0;
    int b = 0;
    int c = 0;
    int extent() const { return a + b + c; }
};

class TextAreaInline {
public:
    virtual ~TextAreaInline() = default;
    virtual void setLine(TextAreaLine* line) = 0;
    virtual TextAreaLine* getLine() const = 0;
    // The item's origin in area coordinates.
    virtual void setPosition(int x, int y, bool vertical) = 0;
    // The box the item occupies.
    virtual zolib2::Rect getRect() const = 0;
    virtual TextAreaAdvance getAdvance() const = 0;
    // Widens the item before its body (the glyph moves along) or after it.
    virtual void addLeading(int d) = 0;
    virtual void addTrailing(int d) = 0;
    virtual bool mayStartLine() const = 0;
    virtual bool mayEndLine() const = 0;
    // From the item's leading edge across the line to its baseline.
    virtual int getAscent() const = 0;
    virtual int getHeight() const = 0;
    virtual void draw(TextAreaPaint& paint) = 0;
    virtual TextAreaRuby* getRuby() const = 0;
};

} // namespace qor
