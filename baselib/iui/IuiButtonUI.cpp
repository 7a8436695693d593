/*
 * Feeds mouse events into a button's model and draws the button from that model's state. An
 * unbound instance serves as a prototype: installing it makes the button install a bound one
 * instead, which then listens to the button's mouse and change events. Mouse handlers alter the
 * model, the button relays the model's change, and that triggers a repaint. The border is not
 * drawn here.
 */
#include "baselib/iui/IuiButtonUI.h"

#include "baselib/image/Image.h"
#include "baselib/iui/IuiAbstractButton.h"
#include "baselib/platform/VirtualKeys.h"
#include "baselib/text/CharacterGenerator.h"
#include "baselib/ui/ImageDrawComponent.h"

namespace zolib2 {

void IuiButtonUI::installUI(IuiComponent* component)
{
    if (button_) {
        button_->addMouseListener(this);
        button_->addChangeListener(this);
        return;
    }
    // Every button gets its own delegate; the table keeps the prototype.
    if (auto* button = dynamic_cast<IuiAbstractButton*>(component))
        button->setUI(createUI(button));
}

void IuiButtonUI::uninstallUI(IuiComponent*)
{
    // A prototype registered no listeners, yet it is uninstalled when its delegate takes over.
    if (!button_)
        return;
    button_->removeMouseListener(this);
    button_->removeChangeListener(this);
}

std::shared_ptr<IuiButtonUI> IuiButtonUI::createUI(IuiComponent* component)
{
    return std::make_shared<IuiButtonUI>(dynamic_cast<IuiAbstractButton*>(component));
}

void IuiButtonUI::mouseEntered(const MouseEvent& event)
{
    IuiButtonModel* model = button_ ? button_->getModel() : nullptr;
    if (!model)
        return;
    model->setRollover(true);
    // Coming back with the button held presses it again, but only a press
    // that never left it arms it.
    if (event.modifiers & platform::MK_LBUTTON)
        model->setPressed(true);
    else
        model->setArmed(false);
}

void IuiButtonUI::mouseExited(const MouseEvent&)
{
    IuiButtonModel* model = button_ ? button_->getModel() : nullptr;
    if (!model)
        return;
    model->setRollover(false);
    // Disarmed before the press is dropped, because a release while armed is what makes the button
    // act; dragging off must not count as a click.
    model->setArmed(false);
    model->setPressed(false);
}

void IuiButtonUI::mousePressed(const MouseEvent&)
{
    IuiButtonModel* model = button_ ? button_->getModel() : nullptr;
    // A disabled button is not armed or pressed here, though rollover is still tracked by the
    // enter and exit handlers.
    if (!model || !model->isEnabled())
        return;
    model->setArmed(true);
    model->setPressed(true);
}

void IuiButtonUI::mouseReleased(const MouseEvent&)
{
    // Armed is left as it was, so the model can tell a click from a press that left and came back.
    if (IuiButtonModel* model = button_ ? button_->getModel() : nullptr)
        model->setPressed(false);
}

void IuiButtonUI::stateChanged(const ChangeEvent&)
{
    if (button_)
        button_->repaint();
}

std::uint32_t IuiButtonUI::disabledColor(std::uint32_t foreground, std::uint32_t background)
{
    std::uint32_t mean = 0;
    // Each channel is averaged apart, so no carry spills into its neighbour, and the alpha byte is
    // dropped: black on 0xFFC0C0C0 gives 0x606060.
    for (int shift = 0; shift <= 16; shift += 8)
        mean |= ((((foreground >> shift) & 0xFF) + ((background >> shift) & 0xFF)) / 2) << shift;
    return mean;
}

void IuiButtonUI::paint(IuiComponent* component, Image& target)
{
    const Rect content = component->getContentRect();
    component->fillContent(target, component->getBackground());
    auto* button = dynamic_cast<IuiAbstractButton*>(component);
    IuiButtonModel* model = button ? button->getModel() : nullptr;
    const bool enabled = model && model->isEnabled();
    // One pixel right and down for both icon and caption, so they move together.
    const int sunk = model && (model->isPressed() || model->isSelected()) ? 1 : 0;
    // A disabled button without a disabled icon shows none; the normal icon is not used in its
    // place.
    if (Image* icon = button ? (enabled ? button->getIcon() : button->getDisabledIcon()) : nullptr)
        drawAt(target, *icon, content.x + (content.width - icon->width) / 2 + sunk,
               content.y + (content.height - icon->height) / 2 + sunk);
    CharacterGenerator* generator = component->getCharGen().get();
    if (!generator || !button || button->getText().empty())
        return;
    const char* text = button->getText().c_str();
    TextSize size = generator->measureString(text, 0);
    const std::uint32_t fg = component->getForeground() & 0xFFFFFF;
    generator->setFaceColor(enabled ? fg : disabledColor(fg, component->getBackground()));
    // Centred on the measured size: content at x 10, 100 wide, with text 40 wide starts at 10 + 30
    // = 40, or 41 when sunk.
    generator->drawString(target, content.x + (content.width - size.width) / 2 + sunk,
                          content.y + (content.height - size.height) / 2 + sunk, text, 0);
}

} // namespace zolib2
