// One line of a text area (a column in vertical writing): its items in order,
// the extent still free along it, its extent across it (ascent and descent
// around the alignment line), and the part of the canvas it changed since its
// last repaint. It places, aligns and justifies its items and draws them, and
// the rubies over them, into the area's canvas.
#pragma once

#include "baselib/ui/Rect.h"

#include <memory>
#include <vector>

namespace qor {

class TextAreaInline;
class TextAreaPaint;
class TextAreaRuby;

class TextAreaLine {
public:
    // (x, y): the top-left corner, or the top-right corner in vertical
    // writing, where the line occupies x - height .. x.
    TextAreaLine(TextAreaPaint& paint, int length, int x, int y, int lineSpacing, int alignment,
                 int itemAlignment, int minAscent, int minDescent);

    // Puts the item at the end; true when the whole line must be laid out
    // again (it is aligned other than at its start, or it grew before its
    // alignment line).
    bool append(std::shared_ptr<TextAreaInline> item);
    bool addMetrics(const TextAreaInline& item);
    // Forgets the extents of all items (they stay).
    void resetMetrics();
    // Places and draws one item at `pos` along the line; returns its leading
    // edge measured from the line's leading edge.
    int place(TextAreaInline& item, int pos);
    // Places every item again with the line's alignment, and draws the rubies.
    void layout();
    // Restores the line's band across the whole canvas to the background.
    void clearBand();
    void addDirty(const zolib2::Rect& rect);

    bool hasNoItems() const { return remaining == length; }
    // Where the line's items start along it, by its alignment.
    int startOffset() const;

    TextAreaPaint* paint;
    int length;
    int x;
    int y;
    int lineSpacing;
    int alignment;
    int itemAlignment;
    int minAscent;
    int minDescent;
    int remaining;
    int ascent;
    int descent;
    int height;
    zolib2::Rect dirtyRect;
    std::vector<std::shared_ptr<TextAreaInline>> items;

private:
    void placeRuby(TextAreaRuby& ruby, int start, int end, int minTop);
};

} // namespace qor
