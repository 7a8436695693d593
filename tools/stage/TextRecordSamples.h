// Saved records of the message frame, the message history, the wait mark,
// the text feeder and the text commands in the states a game leaves them
// in, for the seed corpus of their fuzz target; and a glyph generator that needs no fonts, for frames built
// there.
#pragma once

#include "baselib/stream/ByteArrayOutputStream.h"
#include "engine/stage/GlyphGenerator.h"

#include <cstdint>
#include <vector>

namespace velto::tools {

// Every glyph one em of the font's height; nothing is drawn.
class BlankGlyphGenerator : public qor::GlyphGenerator {
public:
    void setLogFont(const LogFont& font) override;
    void setFaceColor(std::uint32_t) override {}
    void setEdgeColor(std::uint32_t) override {}
    bool isVertical() const override { return vertical_; }
    int getAscent() const override { return height_ * 3 / 4; }
    int getLineHeight() const override { return height_; }
    GlyphAdvance loadGlyphMetrics(std::uint16_t code) override;
    void drawChar(zolib2::Image&, int, int, std::uint16_t) override {}

private:
    int height_ = 16;
    bool vertical_ = false;
};

using Record = std::vector<std::uint8_t>;

// What the holder's save writes.
template <typename Holder> Record recordOf(Holder& holder)
{
    zolib2::ByteArrayOutputStream out;
    holder.save(out);
    return Record(out.data(), out.data() + out.size());
}

// A new frame's "WXTF" record, and a styled one with tab stops and a page indent.
std::vector<Record> sampleTextFrameRecords();
// An empty history, a few pages, and one whose ring and entry table ran over.
std::vector<Record> sampleTextHistoryRecords();
// "TWM" blocks: the defaults, relative and absolute placement with frames.
std::vector<Record> sampleTextWaitMarkRecords();
// The feeder's speed factors: new, and with a few pushed.
std::vector<Record> sampleTextFeederRecords();
// The text commands' values: new, and with stacked fonts and a pen move.
std::vector<Record> sampleTextCmdRecords();

} // namespace velto::tools
