/*
 * Paints a window's bevel along the component's bounds, as an outer and an inner ring of lines.
 */
#include "baselib/iui/IuiFrameBorder.h"

#include "baselib/image/Image.h"
#include "baselib/iui/IuiComponent.h"

namespace zolib2 {

void IuiFrameBorder::paintBorder(IuiComponent* component, Image& target)
{
    const Rect& b = component->getBounds();
    const int x = b.x, y = b.y, w = b.width, h = b.height;
    constexpr std::uint32_t white = 0xFFFFFF, grey = 0x808080;
    target.drawRect(x, y, w, h, 0xD4D0C8);
    target.drawRect(x + 1, y + 1, w - 1, h - 1, 0x404040);
    target.fillRect(x + 1, y + 1, w - 2, 1, white);
    target.fillRect(x + 1, y + h - 2, w - 2, 1, grey);
    // The order decides the corners: this white column covers the left end of the grey row, and
    // the grey column then covers the right end of the white row.
    target.fillRect(x + 1, y + 1, 1, h - 2, white);
    target.fillRect(x + w - 2, y + 1, 1, h - 2, grey);
}

} // namespace zolib2
