// Reads from bytes held in memory (chunk payloads, snapshots, tests).
// Not owning: the bytes must outlive the stream.
#pragma once

#include "baselib/stream/InputStream.h"

#include <cstddef>

namespace zolib2 {

class MemoryInputStream : public InputStream {
public:
    MemoryInputStream(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size)
    {
    }

    std::uint32_t read(void* buffer, std::uint32_t count) override;
    int readByte() override { return position_ < size_ ? data_[position_++] : -1; }
    std::uint32_t skip(std::uint32_t count) override;

    std::size_t position() const { return position_; }
    std::size_t remaining() const override { return size_ - position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace zolib2
