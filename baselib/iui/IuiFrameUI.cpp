/*
 * Paints a window by filling its content area with its background colour.
 */
#include "baselib/iui/IuiFrameUI.h"

#include "baselib/iui/IuiComponent.h"

namespace zolib2 {

void IuiFrameUI::paint(IuiComponent* component, Image& target)
{
    component->fillContent(target, component->getBackground());
}

} // namespace zolib2
