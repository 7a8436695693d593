// The factory of one layer kind, registered with the layer manager under
// its name: makes new layers for the commands and restores saved ones.
#pragma once

#include "engine/stage/ManagedLayer.h"

#include <memory>
#include <utility>

namespace zolib2 {
class InputStream;
} // namespace zolib2

namespace qor {

class ManagedLayerType {
public:
    virtual ~ManagedLayerType() = default;
    virtual std::unique_ptr<ManagedLayer> create() = 0;
    // Reads the kind's chunk; null when it is bad.
    virtual std::unique_ptr<ManagedLayer> restore(zolib2::InputStream& in) = 0;
    virtual const char* typeName() const = 0;
};

// The restore of a kind whose layer reads its own chunk; the half-made layer
// goes when the chunk is bad.
template <class Layer, class... Args>
std::unique_ptr<ManagedLayer> restoreLayer(zolib2::InputStream& in, Args&&... args)
{
    auto layer = std::make_unique<Layer>(std::forward<Args>(args)...);
    if (!layer->restore(in))
        return nullptr;
    return layer;
}

} // namespace qor
