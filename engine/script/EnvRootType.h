// The root of the environment: the engine is assembled as a stack of layers,
// one class template per feature, each deriving from the stack below it so
// that it can hand on every component an earlier layer made.
#pragma once

namespace qor {

class EnvRootType {
public:
    virtual ~EnvRootType() = default;

    // The layers' steps, bottom first; the root has none.
    bool initChain() { return true; }
};

} // namespace qor
