// A one-pixel button border: a black outline, or a lit white one with a grey
// shadow on the bottom and right (raised) or the top and left (sunken).
#pragma once

#include "baselib/iui/IuiBorder.h"

namespace zolib2 {

class IuiButtonBorder : public IuiBorder {
public:
    IuiInsets getBorderInsets() override { return {1, 1, 1, 1}; }
    void paintBorder(IuiComponent* component, Image& target) override;
};

} // namespace zolib2
