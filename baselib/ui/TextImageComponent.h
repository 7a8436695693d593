// A component that shows a rendered text: it owns a text image and is its
// owner, so its bounds follow the text's canvas.
#pragma once

#include "baselib/ui/InputableComponent.h"
#include "baselib/ui/TextImageComponentImpl.h"

namespace zolib2 {

class TextImageComponent : public InputableComponent, public TextImageComponentImpl {
public:
    TextImageComponent() { setOwner(this); }

    void paint(Image& target) override { TextImageComponentImpl::paint(target); }
};

} // namespace zolib2
