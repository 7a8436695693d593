// Keeps the program's instance handle, set by the application before the
// chain runs, for the layers that open windows of their own.
#pragma once

namespace qor {

template <class Below> class EnvAppImporter : public Below {
public:
    bool initLayer() { return true; }

    void* instanceHandle = nullptr;
};

} // namespace qor
