// A clickable choice in a text area: the items that show its text and one
// rectangle per line they cover, which hit tests and highlighting use.
#pragma once

#include "baselib/ui/Rect.h"

#include <memory>
#include <vector>

namespace qor {

class TextAreaInline;

struct TextAreaRegion {
    // Recomputes rects: one per run of the items on one line.
    void updateRects();
    // Recomputes the rects, then whether one holds the point.
    bool hitTest(int x, int y);

    bool highlighted = false;
    // The lines own the items; a region never keeps one alive.
    std::vector<std::weak_ptr<TextAreaInline>> items;
    std::vector<zolib2::Rect> rects;
};

} // namespace qor
