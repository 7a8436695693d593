// Helpers of the text area tests: a glyph generator with fixed metrics that
// records what it draws, a root that records dirty rectangles, and a text
// area over both with its lines described as text.
#pragma once

#include "baselib/image/Image.h"
#include "baselib/platform/CodePage.h"
#include "baselib/ui/InputableComponent.h"
#include "engine/stage/GlyphGenerator.h"
#include "engine/stage/TextArea.h"
#include "engine/stage/TextAreaCharacter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stagetest {

using LogFont = qor::GlyphGenerator::LogFont;

inline std::string sjis(const char* utf8)
{
    return zolib2::platform::utf8ToCp932(utf8);
}

inline std::uint16_t code(const char* utf8)
{
    std::string s = sjis(utf8);
    return s.size() == 2 ? static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[0]) << 8 |
                                                      static_cast<std::uint8_t>(s[1]))
                         : static_cast<std::uint8_t>(s[0]);
}

// Line height = font height h, ascent 3/4 of it. Two-byte codes advance by h
// (bearings 1, body h - 2), one-byte codes by h / 2 without bearings. A glyph
// paints its body opaque in the face colour.
class FixedGlyphGenerator : public qor::GlyphGenerator {
public:
    struct Draw {
        std::uint16_t code;
        int x;
        int y;
        std::uint32_t faceColor;
    };

    void setLogFont(const LogFont& font) override
    {
        fonts.push_back(font);
        height_ = font.height;
        vertical_ = font.vertical != 0;
    }
    void setFaceColor(std::uint32_t rgb) override { faceColor_ = rgb; }
    void setEdgeColor(std::uint32_t) override {}
    bool isVertical() const override { return vertical_; }
    int getAscent() const override { return height_ * 3 / 4; }
    int getLineHeight() const override { return height_; }
    GlyphAdvance loadGlyphMetrics(std::uint16_t code) override
    {
        if (auto it = overrides.find(code); it != overrides.end())
            return it->second;
        return code >= 0x100 ? GlyphAdvance{1, height_ - 2, 1} : GlyphAdvance{0, height_ / 2, 0};
    }
    void drawChar(zolib2::Image& target, int x, int y, std::uint16_t code) override
    {
        draws.push_back({code, x, y, faceColor_});
        GlyphAdvance g = loadGlyphMetrics(code);
        if (vertical_)
            target.fillRect(x, y + g.a, height_, g.b, faceColor_);
        else
            target.fillRect(x + g.a, y, g.b, height_, faceColor_);
    }

    std::vector<LogFont> fonts;
    std::vector<Draw> draws;
    std::map<std::uint16_t, GlyphAdvance> overrides;

private:
    int height_ = 0;
    bool vertical_ = false;
    std::uint32_t faceColor_ = 0;
};

class RecordingRoot : public zolib2::InputableComponent {
public:
    RecordingRoot()
    {
        setBounds(0, 0, 640, 480);
        setVisible(true);
    }
    void addDirtyRect(const zolib2::Rect& rect, Component*) override { dirty.push_back(rect); }
    std::vector<zolib2::Rect> dirty;
};

// A text area with fixed glyphs, shown in a recording root; base font 20,
// ruby font 10.
struct Page {
    explicit Page(zolib2::Rect layout = {0, 0, 100, 200})
    {
        auto fixed = std::make_unique<FixedGlyphGenerator>();
        glyphs = fixed.get();
        area = std::make_unique<qor::TextArea>(std::move(fixed));
        root.addChild(area.get());
        area->setVisible(true);
        area->setLayoutRect(layout);
        area->relayout();
    }

    void text(const char* utf8) { area->addString(sjis(utf8).c_str()); }
    void ruby(const char* base, const char* reading) { area->addRubyText(sjis(base), sjis(reading)); }

    const qor::TextAreaLine& line(std::size_t i) const { return *area->getLines().at(i); }

    // Each line as its text, a space as [extent].
    std::vector<std::string> lineTexts() const
    {
        std::vector<std::string> lines;
        for (const auto& line : area->getLines()) {
            std::string text;
            for (const auto& item : line->items) {
                if (auto* c = dynamic_cast<const qor::TextAreaCharacter*>(item.get())) {
                    std::uint16_t code = c->getCode();
                    std::string bytes = code >= 0x100 ? std::string{static_cast<char>(code >> 8),
                                                                    static_cast<char>(code & 0xFF)}
                                                      : std::string(1, static_cast<char>(code));
                    text += zolib2::platform::cp932ToUtf8(bytes);
                } else {
                    text += "[" + std::to_string(item->getAdvance().extent()) + "]";
                }
            }
            lines.push_back(text);
        }
        return lines;
    }

    // Where each item's box starts along its line.
    std::vector<std::vector<int>> along() const
    {
        std::vector<std::vector<int>> lines;
        for (const auto& line : area->getLines()) {
            lines.emplace_back();
            for (const auto& item : line->items)
                lines.back().push_back(area->isVertical() ? item->getRect().y : item->getRect().x);
        }
        return lines;
    }

    RecordingRoot root;
    FixedGlyphGenerator* glyphs = nullptr;
    std::unique_ptr<qor::TextArea> area;
};

} // namespace stagetest
