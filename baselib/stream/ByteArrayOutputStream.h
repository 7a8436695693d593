// A growable in-memory sink; holds every save-data snapshot. The owner reads
// data() and size() directly.
#pragma once

#include "baselib/stream/OutputStream.h"

namespace zolib2 {

class ByteArrayOutputStream : public OutputStream {
public:
    ByteArrayOutputStream() = default;
    ~ByteArrayOutputStream() override;
    ByteArrayOutputStream(const ByteArrayOutputStream&) = delete;
    ByteArrayOutputStream& operator=(const ByteArrayOutputStream&) = delete;

    std::uint32_t write(const void* bytes, std::uint32_t count) override;
    bool writeByte(std::uint8_t b) override;
    // Frees the buffer.
    void close() override;
    // Empties the stream but keeps the buffer.
    void reset() { size_ = 0; }

    const std::uint8_t* data() const { return data_; }
    std::uint32_t size() const { return size_; }
    std::uint32_t capacity() const { return capacity_; }

private:
    void grow(std::uint32_t count);

    std::uint8_t* data_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t size_ = 0;
};

} // namespace zolib2
