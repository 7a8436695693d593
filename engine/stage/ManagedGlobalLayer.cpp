/*
 * Shares ownership of the component it is given, so the component lives at least as long as the
 * layer.
 */
#include "engine/stage/ManagedGlobalLayer.h"

#include "baselib/ui/Component.h"

namespace qor {

ManagedGlobalLayer::ManagedGlobalLayer(std::shared_ptr<zolib2::Component> component)
    : component_(std::move(component))
{
}

} // namespace qor
