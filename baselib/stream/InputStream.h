// A source of bytes; every binary reader of the system reads through one.
#pragma once

#include <cstddef>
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
    // Bytes still to be read, SIZE_MAX when the stream cannot tell. Lets a
    // reader refuse a stored count before allocating for it.
    virtual std::size_t remaining() const { return SIZE_MAX; }
    virtual void close() {}
};

} // namespace zolib2
