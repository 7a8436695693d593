/*
 * Picks one of three one-pixel frames from the button model's state and draws it along the
 * component's bounds. A component that is not a button, or has no model, gets the black outline.
 */
#include "baselib/iui/IuiButtonBorder.h"

#include "baselib/image/Image.h"
#include "baselib/iui/IuiAbstractButton.h"

namespace zolib2 {

void IuiButtonBorder::paintBorder(IuiComponent* component, Image& target)
{
    const Rect& b = component->getBounds();
    bool sunken = false, lit = false;
    if (auto* button = dynamic_cast<IuiAbstractButton*>(component); button && button->getModel()) {
        IuiButtonModel& model = *button->getModel();
        sunken = model.isPressed();
        lit = model.isRollover();
        // Selection overrides the other two states, so a selected button looks sunken even without
        // the mouse over it.
        if (model.isSelected())
            sunken = lit = true;
    }
    if (!lit) {
        target.drawRect(b.x, b.y, b.width, b.height, 0x000000);
        return;
    }
    constexpr std::uint32_t grey = 0x808080;
    target.drawRect(b.x, b.y, b.width, b.height, 0xFFFFFF);
    if (!sunken) {
        target.fillRect(b.x, b.y + b.height - 1, b.width, 1, grey);
        // One pixel short, as the bottom row is already grey: at y 10 and height 8 the column
        // covers rows 10 to 16 and the row above it drew 17.
        target.fillRect(b.x + b.width - 1, b.y, 1, b.height - 1, grey);
    } else {
        target.fillRect(b.x, b.y, b.width, 1, grey);
        target.fillRect(b.x, b.y + 1, 1, b.height - 1, grey);
    }
}

} // namespace zolib2
