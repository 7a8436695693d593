/*
 * Paints a radio button from its model's state and sizes it to its caption. Painting stays in the
 * content rectangle and goes from the rollover fill to the box, the mark and the caption, so the
 * box remains visible on top of the fill. Without a glyph generator the caption is left out and
 * the size stays as it was.
 */
#include "baselib/iui/IuiRadioButtonUI.h"

#include "baselib/image/Image.h"
#include "baselib/iui/IuiAbstractButton.h"
#include "baselib/text/CharacterGenerator.h"

#include <algorithm>

namespace zolib2 {
namespace {

// The box starts at x + 1 and the mark at x + 3, which leaves a black rim of (12 - 8) / 2 = 2
// pixels. The box ends at 13, so a caption at 15 stands 2 pixels clear of it.
constexpr int Box = 12;
constexpr int Mark = 8;
constexpr int CaptionX = 15;

} // namespace

std::shared_ptr<IuiButtonUI> IuiRadioButtonUI::createUI(IuiComponent* component)
{
    return std::make_shared<IuiRadioButtonUI>(dynamic_cast<IuiAbstractButton*>(component));
}

void IuiRadioButtonUI::paint(IuiComponent* component, Image& target)
{
    const Rect c = component->getContentRect();
    auto* button = dynamic_cast<IuiAbstractButton*>(component);
    IuiButtonModel* model = button ? button->getModel() : nullptr;
    const bool rollover = model && model->isRollover();
    const bool enabled = model && model->isEnabled();
    const std::uint32_t fg = component->getForeground() & 0xFFFFFF;
    const std::uint32_t bg = component->getBackground() & 0xFFFFFF;
    if (rollover)
        target.fillRect(c.x, c.y, c.width, c.height, fg);
    target.fillRect(c.x + 1, c.y + (c.height - Box) / 2, Box, Box, 0x000000);
    if (model && model->isSelected())
        target.fillRect(c.x + 3, c.y + (c.height - Mark) / 2, Mark, Mark, 0xFF0000);
    CharacterGenerator* generator = component->getCharGen().get();
    if (!generator || !button || button->getText().empty())
        return;
    // The generator may be shared with other components, so the colour is set before each drawing.
    // Rollover takes precedence over the disabled colour.
    generator->setFaceColor(rollover ? bg : enabled ? fg : disabledColor(fg, bg));
    generator->drawString(target, c.x + CaptionX, c.y + (c.height - generator->cellHeight) / 2,
                          button->getText().c_str(), 0);
}

void IuiRadioButtonUI::fitSize(IuiComponent* component)
{
    auto* button = dynamic_cast<IuiAbstractButton*>(component);
    CharacterGenerator* generator = component->getCharGen().get();
    if (!button || !generator)
        return;
    TextSize size = generator->measureString(button->getText().c_str(), 4);
    // A caption measured at 60 x 16 gives 75 x 18. One lower than the box counts as 12 high, so
    // the height is at least 14.
    component->setSize(size.width + CaptionX, std::max(size.height, Box) + 2);
}

} // namespace zolib2
