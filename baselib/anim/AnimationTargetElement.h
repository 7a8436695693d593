// What an animation drives: numbered integer attributes of an on-screen
// object. setValue may defer the change; commitValues applies what was
// deferred, once per animation pass however many attributes moved.
#pragma once

namespace zolib2 {

class AnimationTargetElement {
public:
    virtual ~AnimationTargetElement() = default;
    virtual int getValue(int attribute) = 0;
    virtual void setValue(int attribute, int value) = 0;
    virtual void commitValues() = 0;
};

} // namespace zolib2
