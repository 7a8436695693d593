/*
 * Builds a push button: look first, then caption, then a model of its own.
 */
#include "baselib/iui/IuiButton.h"

#include "baselib/iui/IuiDefaultButtonModel.h"

namespace zolib2 {

IuiButton::IuiButton(const char* text)
{
    installDefaults("IuiButton");
    setText(text);
    setModel(std::make_shared<IuiDefaultButtonModel>());
}

} // namespace zolib2
