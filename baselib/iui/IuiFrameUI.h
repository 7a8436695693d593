// The look of a toolkit window: its background inside the border, blended by
// the colour's alpha.
#pragma once

#include "baselib/iui/IuiComponentUI.h"

namespace zolib2 {

class IuiFrameUI : public IuiComponentUI {
public:
    void installUI(IuiComponent*) override {}
    void uninstallUI(IuiComponent*) override {}
    void paint(IuiComponent* component, Image& target) override;
};

} // namespace zolib2
