/*
 * Gives streams block transfers built on their single-byte methods, so a subclass need only supply
 * readByte or writeByte and may override the rest for speed.
 */
#include "baselib/stream/InputStream.h"
#include "baselib/stream/OutputStream.h"

namespace zolib2 {

std::uint32_t InputStream::read(void* buffer, std::uint32_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t n = 0;
    for (; n < count; ++n) {
        int b = readByte();
        if (b < 0)
            break;
        out[n] = static_cast<std::uint8_t>(b);
    }
    return n;
}

std::uint32_t InputStream::skip(std::uint32_t count)
{
    std::uint32_t n = 0;
    // The count is tested first, so no byte beyond it is consumed.
    while (n < count && readByte() >= 0)
        ++n;
    return n;
}

std::uint32_t OutputStream::write(const void* bytes, std::uint32_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t n = 0;
    while (n < count && writeByte(in[n]))
        ++n;
    return n;
}

} // namespace zolib2
