// One character of a text area, measured in its own style when made and
// drawn in it whenever its line places it; TextAreaCharacterWithRuby is one
// base character of a ruby group.
#pragma once

#include "engine/stage/TextAreaInline.h"
#include "engine/stage/TextAreaStyle.h"

#include <cstdint>
#include <memory>

namespace qor {

class TextAreaCharacter : public TextAreaInline {
public:
    // code: a byte, or a Shift-JIS lead << 8 | trail.
    TextAreaCharacter(std::uint16_t code, const TextAreaStyle& style, TextAreaPaint& paint);

    void setLine(TextAreaLine* line) override { line_ = line; }
    TextAreaLine* getLine() const override { return line_; }
    void setPosition(int x, int y, bool vertical) override;
    zolib2::Rect getRect() const override;
    TextAreaAdvance getAdvance() const override { return {a_, b_, c_}; }
    void addLeading(int d) override;
    void addTrailing(int d) override { c_ += d; }
    bool mayStartLine() const override;
    bool mayEndLine() const override;
    int getAscent() const override { return ascent_; }
    int getHeight() const override { return height_; }
    void draw(TextAreaPaint& paint) override;
    TextAreaRuby* getRuby() const override { return nullptr; }

    std::uint16_t getCode() const { return code_; }
    const TextAreaStyle& getStyle() const { return style_; }

private:
    TextAreaLine* line_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    bool vertical_ = false;
    std::uint16_t code_;
    int ascent_ = 0;
    int height_ = 0;
    int a_ = 0;
    int b_ = 0;
    int c_ = 0;
    TextAreaStyle style_;
    int drawOffset_ = 0;
};

class TextAreaCharacterWithRuby : public TextAreaCharacter {
public:
    TextAreaCharacterWithRuby(std::uint16_t code, const TextAreaStyle& style,
                              std::shared_ptr<TextAreaRuby> ruby, TextAreaPaint& paint)
        : TextAreaCharacter(code, style, paint), ruby_(std::move(ruby))
    {
    }

    TextAreaRuby* getRuby() const override { return ruby_.get(); }

private:
    std::shared_ptr<TextAreaRuby> ruby_;
};

} // namespace qor
