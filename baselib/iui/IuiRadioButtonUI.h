// The look of a toolkit radio button: a black box, red when selected, and
// the caption beside it, inverted while rolled over.
#pragma once

#include "baselib/iui/IuiButtonUI.h"

namespace zolib2 {

class IuiRadioButtonUI : public IuiButtonUI {
public:
    using IuiButtonUI::IuiButtonUI;

    void paint(IuiComponent* component, Image& target) override;
    // The caption's size plus the box.
    void fitSize(IuiComponent* component) override;
    std::shared_ptr<IuiButtonUI> createUI(IuiComponent* component) override;
};

} // namespace zolib2
