// Something whose state a context file keeps: it goes back to the state of a
// new game, writes its record and reads it back. Records follow each other
// with no length or separator, so load must consume exactly what save wrote.
#pragma once

namespace zolib2 {
class InputStream;
class OutputStream;
} // namespace zolib2

namespace qor {

class ContextHolder {
public:
    virtual ~ContextHolder() = default;
    virtual bool reset() = 0;
    virtual void save(zolib2::OutputStream& out) = 0;
    // False when the record does not fit; the holder may then be partly loaded.
    virtual bool load(zolib2::InputStream& in) = 0;
};

} // namespace qor
