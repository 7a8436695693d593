// A component the environment made (the stage, the message frame, the
// graphic plane) registered with the layer manager under a fixed negative
// id, so that script layers can be attached to it. It has no attributes and
// saves nothing: the component keeps its own state in the context.
#pragma once

#include "engine/stage/ManagedLayer.h"

#include <memory>

namespace qor {

class ManagedGlobalLayer : public ManagedLayer {
public:
    explicit ManagedGlobalLayer(std::shared_ptr<zolib2::Component> component);

    const char* typeName() const override { return "ManagedGlobalLayer"; }
    zolib2::Component* getComponent() override { return component_.get(); }
    zolib2::AnimationTargetElement* getAnimationTarget() override { return nullptr; }
    void save(zolib2::OutputStream&) override {}

private:
    std::shared_ptr<zolib2::Component> component_;
};

} // namespace qor
