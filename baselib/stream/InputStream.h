// A source of bytes; every binary reader of the system reads through one.
#pragma once

#include <cstdint>

namespace zolib2 {

class InputStream {
public:
    virtual ~InputStream() = default;
    // Bytes actually read; the default reads byte by byte up to the end.
    virtual std::uint32_t read(void* buffer, std::uint32_t count);
    // The next byte (0..255), or -1 at the end.
    virtual int readByte() = 0;
    virtual std::uint32_t skip(std::uint32_t count);
    virtual void close() {}
};

} // namespace zolib2
