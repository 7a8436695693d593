// Writes the seed inputs of the lz fuzz target: seeds_lz FOLDER
#include "tools/archives/LzEncoder.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Writes compressed streams behind a two-byte size header. Two are spelled out by hand, one comes
// from compressing a generated picture and the last is put together token by token. The caller
// passes the decoded size to put, which does not check it against the stream.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_lz FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    auto put = [&](const std::string& name, const Bytes& stream, std::size_t decoded) {
        // The size is stored in units of 4 bytes, rounded up, low byte first: 13 bytes give 4
        // units, and 20000 give 5000, stored as 0x88 0x13.
        std::size_t units = (decoded + 3) / 4;
        Bytes bytes = {static_cast<std::uint8_t>(units), static_cast<std::uint8_t>(units >> 8)};
        bytes.insert(bytes.end(), stream.begin(), stream.end());
        if (!velto::tools::writeBytes(folder + "/" + name, bytes))
            std::fprintf(stderr, "seeds_lz: cannot write %s\n", name.c_str());
    };
    put("literal.lz", {0x01, 0x00, 0x41, 0xFF}, 1);
    put("overlap.lz", {0xA1, 0x00, 'X', 0x00, 0x00, 0x01, 0x00, 0xFF}, 13);

    Bytes pixels;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(x / 8 * 30), static_cast<std::uint8_t>(y * 6),
                           static_cast<std::uint8_t>((x ^ y) & 0x1F)});
    put("picture.lz", velto::tools::lzCompress(pixels), pixels.size());

    // Every token form once, distances up to 8192.
    velto::tools::LzStreamWriter w;
    // 8200 literals come first so that even the distance of 8192 reaches back to bytes already
    // written. Adding i / 251 keeps the pattern from simply repeating every 256 bytes.
    for (int i = 0; i < 8200; ++i)
        w.literal(static_cast<std::uint8_t>(i * 7 + i / 251));
    w.shortMatch(9);
    w.mediumMatch(2000);
    for (std::uint32_t distance : {300u, 700u, 1500u, 3000u, 8192u})
        for (std::uint32_t length : {3u, 6u, 7u, 8u, 12u, 100u})
            w.longMatch(distance, length);
    w.end();
    put("forms.lz", w.bytes(), 20000);
    return 0;
}
