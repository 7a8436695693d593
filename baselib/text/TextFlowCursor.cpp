/*
 * Walks text through a rectangle with a pen that moves by each glyph's advance and jumps to the
 * next line or column when the current one is full. putRun handles one line and returns where to
 * resume, and putAll repeats it to the end. Direction, line height and glyph widths are read from
 * the generator, so its font must be set before init and kept during the flow.
 */
#include "baselib/text/TextFlowCursor.h"

#include "baselib/platform/ShiftJis.h"
#include "baselib/text/CharacterGenerator2.h"

namespace zolib2 {

void TextFlowCursor::init(Image* target_, CharacterGenerator2* generator_, int lineSpacing_,
                          const Rect& rect_)
{
    target = target_;
    generator = generator_;
    lineSpacing = lineSpacing_;
    rect = rect_;
    penX = generator->vertical ? rect.x + rect.width : rect.x;
    penY = rect.y;
}

void TextFlowCursor::newLine()
{
    if (generator->vertical) {
        penX -= generator->lineHeight + lineSpacing;
        penY = rect.y;
    } else {
        penY += generator->lineHeight + lineSpacing;
        penX = rect.x;
    }
}

const char* TextFlowCursor::putRun(const char* text)
{
    for (;;) {
        platform::ShiftJisChar ch = platform::readShiftJis(text);
        // A lead byte right before the terminator ends the text with it.
        if (ch.length == 0)
            return *text ? text + 1 : text;
        if (ch.code == 0x0A) {
            newLine();
            return text + ch.length;
        }
        // Control codes other than the line feed are skipped without moving the pen.
        if (ch.code >= 0x20) {
            generator->loadGlyphMetrics(ch.code);
            auto [a, b, c] = generator->getGlyphAdvance();
            bool vertical = generator->vertical;
            int along = vertical ? penY : penX;
            int lineStart = vertical ? rect.y : rect.x;
            int farEdge = vertical ? rect.y + rect.height : rect.x + rect.width;
            // An exact fit stays: with the far edge at 100 and the pen at 90, an advance of 10
            // fits and 11 wraps. The glyph is not consumed on a wrap, so the next run starts with
            // it.
            if (along + a + b + c > farEdge && along != lineStart) {
                newLine();
                return text;
            }
            // Without a target the pen still moves, which measures the layout without drawing.
            if (target)
                generator->drawChar(*target, penX, penY, ch.code, nullptr);
            (vertical ? penY : penX) += a + b + c;
        }
        text += ch.length;
    }
}

void TextFlowCursor::putAll(const char* text)
{
    if (!text)
        return;
    while (*text)
        text = putRun(text);
}

} // namespace zolib2
