/*
 * Holds a component's look, border, glyph generator and colours, and routes sizing and painting to
 * the look and the border. Defaults are fetched by keys made from a class name, and the look goes
 * through setUI so that it is properly installed. Missing parts are skipped when painting.
 */
#include "baselib/iui/IuiComponent.h"

#include "baselib/image/Image.h"
#include "baselib/iui/IuiComponentUI.h"
#include "baselib/iui/IuiDefaults.h"

namespace zolib2 {

IuiComponent::IuiComponent() = default;

IuiComponent::~IuiComponent() = default;

void IuiComponent::installDefaults(const std::string& className)
{
    IuiDefaults& table = IuiDefaults::getInstance();
    setUI(table.getComponentUI(className + ".ComponentUI"));
    border_ = table.getBorder(className + ".Border");
    generator_ = table.getCharGen(className + ".CharGen");
    foreground_ = table.getColor(className + ".ForegroundColor");
    background_ = table.getColor(className + ".BackgroundColor");
}

void IuiComponent::setUI(std::shared_ptr<IuiComponentUI> ui)
{
    // Setting the current delegate again is ignored, so its listeners are not registered twice.
    if (ui == ui_)
        return;
    if (ui_)
        ui_->uninstallUI(this);
    // Copied, not moved: a nested setUI call may replace the member while this delegate is still
    // running, and the parameter keeps it alive.
    ui_ = ui;
    // A prototype may install a delegate of its own in its place here.
    if (ui)
        ui->installUI(this);
}

IuiInsets IuiComponent::getBorderInsets() const
{
    return border_ ? border_->getBorderInsets() : IuiInsets{};
}

Rect IuiComponent::getContentRect() const
{
    IuiInsets in = getBorderInsets();
    return Rect{bounds_.x + in.left, bounds_.y + in.top, bounds_.width - in.left - in.right,
                bounds_.height - in.top - in.bottom};
}

void IuiComponent::fillContent(Image& target, std::uint32_t argb) const
{
    Rect content = getContentRect();
    // Insets can use up the whole of a small component, leaving nothing to fill.
    if (!content.isEmpty())
        target.fillRectBlend(content.x, content.y, content.width, content.height, argb & 0xFFFFFF,
                             static_cast<int>(argb >> 24));
}

void IuiComponent::fitSize()
{
    if (ui_)
        ui_->fitSize(this);
}

void IuiComponent::paintComponent(Image& target)
{
    if (ui_)
        ui_->paint(this, target);
}

void IuiComponent::paintBorder(Image& target)
{
    if (border_)
        border_->paintBorder(this, target);
}

void IuiComponent::paint(Image& target)
{
    paintComponent(target);
    // Painted last, so the border lies over whatever the look drew at the edges.
    paintBorder(target);
}

} // namespace zolib2
