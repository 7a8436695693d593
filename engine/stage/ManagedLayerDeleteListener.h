// Told before a layer leaves the layer manager, while it is still fully
// registered, so that whatever refers to it (animation tasks, hidden frames)
// can let it go first.
#pragma once

namespace qor {

class ManagedLayer;

class ManagedLayerDeleteListener {
public:
    virtual ~ManagedLayerDeleteListener() = default;
    virtual void layerDeleted(int id, ManagedLayer* layer) = 0;
};

} // namespace qor
