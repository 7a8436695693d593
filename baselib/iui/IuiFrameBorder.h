// The two-pixel bevelled border of a toolkit window.
#pragma once

#include "baselib/iui/IuiBorder.h"

namespace zolib2 {

class IuiFrameBorder : public IuiBorder {
public:
    IuiInsets getBorderInsets() override { return {2, 2, 2, 2}; }
    void paintBorder(IuiComponent* component, Image& target) override;
};

} // namespace zolib2
