/*
 * Keeps the running extents of one line and turns them into item positions. append() only updates
 * the metrics; drawing happens in place(), for a single item, or in layout(), which places all of
 * them from startOffset() and adds the rubies. Neither erases earlier pixels, so clearBand() has
 * to come before items are drawn again elsewhere. Whatever is drawn or cleared is gathered in
 * dirtyRect.
 */
#include "engine/stage/TextAreaLine.h"

#include "baselib/image/ImageBARGB.h"
#include "engine/stage/TextAreaInline.h"
#include "engine/stage/TextAreaPaint.h"
#include "engine/stage/TextAreaRuby.h"

#include <algorithm>

namespace qor {

TextAreaLine::TextAreaLine(TextAreaPaint& paint, int length, int x, int y, int lineSpacing, int alignment,
                           int itemAlignment, int minAscent, int minDescent)
    : paint(&paint), length(length), x(x), y(y), lineSpacing(lineSpacing), alignment(alignment),
      itemAlignment(itemAlignment), minAscent(minAscent), minDescent(minDescent), remaining(length),
      ascent(minAscent), descent(minDescent), height(minAscent + minDescent)
{
}

bool TextAreaLine::append(std::shared_ptr<TextAreaInline> item)
{
    item->setLine(this);
    items.push_back(item);
    return addMetrics(*item);
}

// Splits the item around the alignment line. With itemAlignment 2, height 20, ascent 16 and a ruby
// of 8, top is 24 and the part below is 20 - 24 + 8 = 4; place() then finds the edge 24 - 16 = 8,
// which leaves room for the ruby.
bool TextAreaLine::addMetrics(const TextAreaInline& item)
{
    // A ruby sits before the item, so it counts towards the item's top.
    int r = item.getRuby() ? item.getRuby()->getHeight() : 0, itemHeight = item.getHeight();
    int top = r;
    if (itemAlignment == 1)
        top = itemHeight / 2 + r;
    else if (itemAlignment == 2)
        top = item.getAscent() + r;
    else if (itemAlignment == 3)
        top = itemHeight + r;
    bool grew = top > ascent;
    if (grew)
        ascent = top;
    descent = std::max(descent, itemHeight - top + r);
    height = ascent + descent;
    remaining -= item.getAdvance().extent();
    // Alignments 1 to 3 shift earlier items whenever remaining changes, and a larger ascent moves
    // every edge. A larger descent moves nothing.
    return alignment == 1 || alignment == 2 || alignment == 3 || grew;
}

// Until the items go through addMetrics() again, hasNoItems() is true and startOffset() works from
// the full length.
void TextAreaLine::resetMetrics()
{
    remaining = length;
    ascent = minAscent;
    descent = minDescent;
    height = ascent + descent;
}

int TextAreaLine::place(TextAreaInline& item, int pos)
{
    int edge = ascent;
    if (itemAlignment == 1)
        edge = ascent - item.getHeight() / 2;
    else if (itemAlignment == 2)
        edge = ascent - item.getAscent();
    else if (itemAlignment == 3)
        edge = ascent - item.getHeight();
    bool vertical = paint->isVertical();
    if (vertical)
        item.setPosition(x - edge - item.getHeight(), y + pos, true);
    else
        item.setPosition(x + pos, y + edge, false);
    item.draw(*paint);
    addDirty(item.getRect());
    return edge;
}

int TextAreaLine::startOffset() const
{
    if (alignment == 1)
        return remaining;
    if (alignment == 2)
        return remaining / 2;
    return 0;
}

void TextAreaLine::layout()
{
    int pos = startOffset(), gap = 0, extra = 0, n = static_cast<int>(items.size());
    // Justified: the free extent goes into the gaps, one pixel more into each
    // of the first ones.
    if (alignment == 3 && n >= 2) {
        // With 10 pixels free and 4 items, gap is 3 and extra 1, so the gaps are 4, 3 and 3.
        gap = remaining / (n - 1);
        extra = remaining % (n - 1);
    }
    TextAreaRuby* group = nullptr;
    int groupStart = 0, minTop = 0;
    for (const auto& item : items) {
        int edge = place(*item, pos);
        if (!group && item->getRuby()) {
            group = item->getRuby();
            groupStart = pos;
            minTop = edge;
        } else if (group) {
            // The smallest edge belongs to the item reaching furthest towards the ruby, which must
            // clear the whole group.
            minTop = std::min(minTop, edge);
        }
        pos += item->getAdvance().extent() + gap;
        if (extra > 0) {
            ++pos;
            --extra;
        }
        if (group && item.get() == group->getLast()) {
            placeRuby(*group, groupStart, pos, minTop);
            group = nullptr;
        }
    }
}

void TextAreaLine::placeRuby(TextAreaRuby& ruby, int start, int end, int minTop)
{
    zolib2::Rect box;
    if (paint->isVertical())
        box = {x - minTop, y + start, ruby.getHeight(), end - start};
    else
        box = {x + start, y + minTop - ruby.getHeight(), end - start, ruby.getHeight()};
    addDirty(box);
    ruby.draw(*paint, box.x, box.y, end - start);
}

void TextAreaLine::clearBand()
{
    const auto& canvas = paint->getCanvas();
    if (!canvas)
        return;
    zolib2::Rect band;
    // Subtracting the canvas origin makes the band start at the canvas's own edge, outside the
    // layout rectangle too.
    if (paint->isVertical())
        band = {x - height, -canvas->originY, height, canvas->height};
    else
        band = {-canvas->originX, y, canvas->width, height};
    paint->clearRect(band.x, band.y, band.width, band.height);
    addDirty(band);
}

void TextAreaLine::addDirty(const zolib2::Rect& rect)
{
    // An empty rectangle is replaced, so its position never stretches the union.
    dirtyRect = dirtyRect.isEmpty() ? rect : dirtyRect.unite(rect);
}

} // namespace qor
