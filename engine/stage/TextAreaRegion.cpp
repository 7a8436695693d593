/*
 * Builds a choice's rectangles from where its items stand now, afresh for each hit test, since a
 * new layout can move them.
 */
#include "engine/stage/TextAreaRegion.h"

#include "engine/stage/TextAreaInline.h"

#include <algorithm>

namespace qor {

void TextAreaRegion::updateRects()
{
    rects.clear();
    const TextAreaLine* previous = nullptr;
    for (const auto& weak : items) {
        std::shared_ptr<TextAreaInline> item = weak.lock();
        // Items already destroyed or not on a line add no rectangle.
        if (!item || !item->getLine())
            continue;
        zolib2::Rect r = item->getRect();
        if (!rects.empty() && item->getLine() == previous)
            rects.back() = rects.back().unite(r);
        else
            rects.push_back(r);
        previous = item->getLine();
    }
}

bool TextAreaRegion::hitTest(int x, int y)
{
    updateRects();
    return std::any_of(rects.begin(), rects.end(), [&](const zolib2::Rect& r) { return r.contains(x, y); });
}

} // namespace qor
