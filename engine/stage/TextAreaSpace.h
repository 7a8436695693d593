// An empty extent on a text area's line: indents, tabs and explicit spaces.
// It may start and end a line and draws nothing.
#pragma once

#include "engine/stage/TextAreaInline.h"

namespace qor {

class TextAreaSpace : public TextAreaInline {
public:
    explicit TextAreaSpace(int width) : b_(width) {}

    void setLine(TextAreaLine* line) override { line_ = line; }
    TextAreaLine* getLine() const override { return line_; }
    void setPosition(int x, int y, bool vertical) override
    {
        x_ = x;
        y_ = y;
        vertical_ = vertical;
    }
    zolib2::Rect getRect() const override
    {
        int extent = a_ + b_ + c_;
        return vertical_ ? zolib2::Rect{x_, y_, 1, extent} : zolib2::Rect{x_, y_, extent, 1};
    }
    TextAreaAdvance getAdvance() const override { return {a_, b_, c_}; }
    void addLeading(int d) override { a_ += d; }
    void addTrailing(int d) override { c_ += d; }
    bool mayStartLine() const override { return true; }
    bool mayEndLine() const override { return true; }
    int getAscent() const override { return 0; }
    int getHeight() const override { return 1; }
    void draw(TextAreaPaint&) override {}
    TextAreaRuby* getRuby() const override { return nullptr; }

private:
    int a_ = 0;
    int b_;
    int c_ = 0;
    TextAreaLine* line_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    bool vertical_ = false;
};

} // namespace qor
