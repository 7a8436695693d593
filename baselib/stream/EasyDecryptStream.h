// Reads what EasyEncryptStream wrote with the same key.
#pragma once

#include "baselib/stream/InputStream.h"

namespace zolib2 {

class EasyDecryptStream : public InputStream {
public:
    EasyDecryptStream(InputStream* source, std::uint8_t key) : source_(source), state_(key) {}

    std::uint32_t read(void* buffer, std::uint32_t count) override;
    int readByte() override;
    // Nothing is read ahead, so the source's count is this stream's.
    std::size_t remaining() const override { return source_->remaining(); }
    void close() override {}

private:
    InputStream* source_;
    std::uint8_t state_;
    std::uint8_t buffer_[1024];
};

} // namespace zolib2
