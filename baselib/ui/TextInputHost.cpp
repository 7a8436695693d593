/*
 * Casts a component's root to TextInputHost, which gives null when the root isn't one.
 */
#include "baselib/ui/TextInputHost.h"

#include "baselib/ui/InputableComponent.h"

namespace zolib2 {

TextInputHost* findTextInputHost(InputableComponent& component)
{
    return dynamic_cast<TextInputHost*>(component.getRoot());
}

} // namespace zolib2
