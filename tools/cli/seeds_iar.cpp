// Writes the seed inputs of the iar fuzz target: seeds_iar FOLDER
#include "tools/archives/IarWriter.h"
#include "tools/archives/SamplePictures.h"
#include "tools/archives/SpriteEncoder.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <string>

using velto::tools::IarPicture;

// Makes sample pictures whose pixel layout follows from their flags, and packs them into archives.
// One loop writes an archive per pairing of flags and compression; after it come an archive of
// three entries and a bare entry. Failed writes are reported while the rest go on.
static IarPicture picture(std::uint16_t flags, std::uint8_t compression, int width, int height)
{
    IarPicture p;
    p.flags = flags;
    p.compression = compression;
    p.width = width;
    p.height = height;
    p.originX = width / 2;
    p.originY = height;
    // The mask drops bits such as 0x200, so 0x23C counts as 0x3C and gets 4 bytes per pixel. Flags
    // 0x01 and 0x02 fall through to 1.
    int bpp = (flags & 0x13F) == 0x3C ? 4 : (flags & 0x13F) == 0x1C ? 3 : 1;
    if ((flags & 0x13F) == 0x11C || (flags & 0x13F) == 0x13C) {
        auto bgra = velto::tools::samplePixelsBGRA(width, height);
        p.pixels = (flags & 0x13F) == 0x11C ? velto::tools::encodeSpriteRGB(width, height, bgra)
                                            : velto::tools::encodeSpriteARGB(width, height, bgra);
    } else {
        // Rows are padded to a multiple of 4 bytes: 13 pixels of 3 bytes take 39, so the pitch is
        // 40.
        p.pitch = (width * bpp + 3) & ~3;
        p.pixels = velto::tools::sampleBitmap(width, height, bpp, p.pitch);
    }
    return p;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_iar FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (!velto::tools::writeBytes(folder + "/" + name, bytes))
            std::fprintf(stderr, "seeds_iar: cannot write %s\n", name.c_str());
    };
    const std::uint16_t kinds[] = {0x1C, 0x3C, 0x02, 0x01, 0x11C, 0x13C};
    for (std::uint8_t c : {0, 1}) {
        for (std::uint16_t flags : kinds) {
            velto::tools::IarWriter w;
            w.add(picture(flags, c, 13, 7));
            // The flags appear in decimal: 0x1C stored without compression becomes
            // kind_28_stored.iar.
            put("kind_" + std::to_string(flags) + (c ? "_lz" : "_stored") + ".iar", w.build());
        }
    }
    velto::tools::IarWriter mixed;
    // 0x200 is set on this entry alone, together with the four prefix bytes.
    IarPicture prefixed = picture(0x23C, 1, 9, 5);
    prefixed.prefix = {1, 2, 3, 4};
    mixed.add(prefixed);
    mixed.add(picture(0x13C, 1, 20, 6));
    mixed.add(picture(0x1C, 0, 4, 4));
    mixed.headerSize = 16;
    mixed.blockSize = 24;
    put("three.iar", mixed.build());
    // A single entry, for the entry decoder on its own.
    put("entry.bin", velto::tools::IarWriter::entry(picture(0x11C, 1, 8, 8)));
    return 0;
}
