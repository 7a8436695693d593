// The toolkit's push button: a caption on the "IuiButton" look, acting when
// released while armed.
#pragma once

#include "baselib/iui/IuiAbstractButton.h"

namespace zolib2 {

class IuiButton : public IuiAbstractButton {
public:
    // text: Shift-JIS.
    explicit IuiButton(const char* text);
};

} // namespace zolib2
