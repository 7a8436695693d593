// A sink of bytes; every saved record is written through one.
#pragma once

#include <cstdint>

namespace zolib2 {

class OutputStream {
public:
    virtual ~OutputStream() = default;
    // Bytes actually taken; the default writes byte by byte until a refusal.
    virtual std::uint32_t write(const void* bytes, std::uint32_t count);
    virtual bool writeByte(std::uint8_t b) = 0;
    virtual void flush() {}
    virtual void close() {}
};

} // namespace zolib2
