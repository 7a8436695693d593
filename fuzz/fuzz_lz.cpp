// Decodes arbitrary bytes as an LZ stream, checked byte for byte against the
// plain decoder, and round-trips them through the compressor. Input: a u16
// output capacity (in units of 4 bytes), then the stream.
#include "baselib/image/LzDecompress.h"
#include "tools/archives/LzEncoder.h"
#include "tools/archives/LzPlainDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::uint32_t capacity = (data[0] | data[1] << 8) * 4u;
    const std::uint8_t* stream = data + 2;
    auto streamSize = static_cast<std::uint32_t>(size - 2);

    // Exactly sized buffers, so the sanitizer sees any step outside them.
    std::vector<std::uint8_t> out(capacity);
    std::uint32_t written = 0;
    std::uint32_t consumed = 0;
    bool ok = zolib2::lzDecompress(stream, streamSize, out.data(), capacity, &written, &consumed);
    if (written > capacity || consumed > streamSize)
        std::abort();
    if (ok && written > consumed * zolib2::kLzMaxExpansion)
        std::abort();
    std::vector<std::uint8_t> plain(capacity);
    std::uint32_t plainWritten = 0;
    std::uint32_t plainConsumed = 0;
    bool plainOk = velto::tools::lzDecompressPlain(stream, streamSize, plain.data(), capacity, &plainWritten,
                                                   &plainConsumed);
    if (ok != plainOk || written != plainWritten || consumed != plainConsumed ||
        (written && std::memcmp(out.data(), plain.data(), written) != 0))
        std::abort();

    std::vector<std::uint8_t> packed = velto::tools::lzCompress(stream, streamSize);
    std::vector<std::uint8_t> back(streamSize);
    if (!zolib2::lzDecompress(packed.data(), static_cast<std::uint32_t>(packed.size()), back.data(),
                              streamSize, &written, &consumed) ||
        written != streamSize || consumed != packed.size() ||
        (streamSize && std::memcmp(back.data(), stream, streamSize) != 0))
        std::abort();
    return 0;
}
