// A layer known to the layer manager by id: an image, a colour, a text, a
// command button, or one of the stage's planes. What the manager attaches
// and paints is the layer's component; what commands, animations and saves
// change are its numbered attributes.
#pragma once

namespace zolib2 {
class AnimationTargetElement;
class Component;
class OutputStream;
} // namespace zolib2

namespace qor {

class ManagedLayer {
public:
    virtual ~ManagedLayer() = default;
    // The name of the layer's kind, equal to its type's name.
    virtual const char* typeName() const = 0;
    // Stands for the layer in the tree; child layers are attached to it.
    virtual zolib2::Component* getComponent() = 0;
    // Null for the global layers.
    virtual zolib2::AnimationTargetElement* getAnimationTarget() = 0;
    // The kind's chunk, read back by its type's restore.
    virtual void save(zolib2::OutputStream& out) = 0;
};

} // namespace qor
