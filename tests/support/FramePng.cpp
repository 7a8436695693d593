/*
 * Builds a whole PNG in memory and writes it in one go, using no compression library. The pixels
 * become rows of RGB bytes, the rows are wrapped in a zlib stream of stored blocks, and chunk()
 * frames that stream between the header and end chunks with a length and a checksum. dumpFrame()
 * is the optional way in, which does nothing unless the environment names a folder.
 */
#include "tests/support/FramePng.h"

#include "baselib/image/Image.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace velto::test {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    // Built once, on the first call: entry n is the byte n put through eight shift steps of the
    // reflected CRC-32 polynomial.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and on exit lets an earlier result be passed back as crc to continue over
    // more data; the default 0 starts from all ones.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body)
{
    // The length counts the body alone, while the checksum covers the type and the body. The type
    // must have four characters.
    putU32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    putU32(out, crc32(typed.data(), typed.size()));
}

} // namespace

bool writePng(const std::string& path, const zolib2::Image& image)
{
    const int w = image.width, h = image.height;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(h) * (3 * w + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < w; ++x) {
            // getPixel counts from the picture's origin: with originX 5, column 0 is asked for as
            // -5.
            std::uint32_t rgb = image.getPixel(x - image.originX, y - image.originY);
            raw.push_back(static_cast<std::uint8_t>(rgb >> 16));
            raw.push_back(static_cast<std::uint8_t>(rgb >> 8));
            raw.push_back(static_cast<std::uint8_t>(rgb));
        }
    }
    // A zlib stream of stored blocks.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // Adler-32 over the unpacked rows, which a zlib stream carries at its end.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, and only the last has its flag set: 70000 bytes
    // give a block of 65535 with flag 0, then one of 4465 with flag 1. Empty input still gets one
    // final block.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        // Block lengths go low byte first, followed by their complement, unlike the big-endian
        // numbers of the PNG itself.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty())
            break;
    }
    putU32(z, b << 16 | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(w));
    putU32(header, static_cast<std::uint32_t>(h));
    // Eight bits per channel, colour type 2 (RGB), then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

bool dumpFrame(const std::string& name, const zolib2::Image& image)
{
    const char* folder = std::getenv("VELTO_DUMP_FRAMES");
    if (!folder || !*folder)
        return true;
    return writePng(std::string(folder) + "/" + name + ".png", image);
}

} // namespace velto::test
