/*
 * Builds the integers byte by byte, so the stored form does not depend on the machine's byte
 * order, and puts the strings on top of them. A false result can leave the stream in the middle of
 * a record. Exceptions of a strict stream pass through.
 */
#include "baselib/stream/StreamHelpers.h"

#include <cstring>
#include <memory>

namespace zolib2 {

bool readInt32(InputStream& in, void* out)
{
    std::uint8_t b[4];
    if (in.read(b, 4) != 4)
        return false;
    // The top byte is widened to unsigned first, as a value from 128 up would reach the sign bit
    // of an int. Bytes 78 56 34 12 give 0x12345678.
    std::uint32_t v = b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24;
    // Copying lets the caller pass a signed or an unsigned variable.
    std::memcpy(out, &v, 4);
    return true;
}

bool readInt16(InputStream& in, void* out)
{
    std::uint8_t b[2];
    if (in.read(b, 2) != 2)
        return false;
    std::uint16_t v = std::uint16_t(b[0] | b[1] << 8);
    std::memcpy(out, &v, 2);
    return true;
}

bool writeInt32(OutputStream& out, std::uint32_t value)
{
    std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                         std::uint8_t(value >> 24)};
    return out.write(b, 4) == 4;
}

bool writeInt16(OutputStream& out, std::uint16_t value)
{
    std::uint8_t b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    return out.write(b, 2) == 2;
}

bool writeString(OutputStream& out, const std::string& text)
{
    auto length = static_cast<std::uint32_t>(text.size());
    if (!writeInt32(out, length))
        return false;
    return out.write(text.data(), length) == length;
}

bool readString(InputStream& in, std::string* out, std::uint32_t maxLength)
{
    std::uint32_t length;
    if (!readInt32(in, &length))
        return false;
    if (length > maxLength) {
        if (out)
            out->clear();
        return false;
    }
    // The scratch buffer keeps a short read from touching the caller's string.
    std::unique_ptr<char[]> scratch(new char[length ? length : 1]);
    if (in.read(scratch.get(), length) != length)
        return false;
    if (out)
        out->assign(scratch.get(), length);
    return true;
}

bool writeCString(OutputStream& out, const std::string& text)
{
    auto n = static_cast<std::uint32_t>(text.size() + 1);
    return out.write(text.c_str(), n) == n;
}

bool readCString(InputStream& in, std::string& out, std::uint32_t maxLength)
{
    out.clear();
    for (;;) {
        int b = in.readByte();
        if (b < 0)
            return false;
        if (b == 0)
            return true;
        // Tested after the 0 byte, so a string of exactly maxLength bytes is accepted: with a
        // limit of 3, "abc" passes and "abcd" fails at the d.
        if (out.size() == maxLength) {
            out.clear();
            return false;
        }
        out += static_cast<char>(b);
    }
}

} // namespace zolib2
