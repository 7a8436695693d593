// Writes the seed inputs of the zpg fuzz target: seeds_zpg FOLDER
#include "tools/archives/SamplePictures.h"
#include "tools/archives/SpriteEncoder.h"
#include "tools/archives/ZpgWriter.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <string>

using velto::tools::ZpgPicture;

// Builds one picture whose pixel data suits its type: types 1 and 5 go through the sprite
// encoders, the others hold plain rows.
static ZpgPicture picture(std::uint16_t type, std::uint16_t bpp, std::uint32_t indexed, bool compressed,
                          int width, int height)
{
    ZpgPicture p;
    p.type = type;
    p.bytesPerPixel = bpp;
    p.indexed = indexed;
    p.compressed = compressed;
    p.width = width;
    p.height = height;
    // The minus applies first and the division drops the fraction, so a width of 11 gives -5.
    p.originX = -width / 2;
    p.originY = 3;
    p.prefix = {9, 9};
    if (type == 1 || type == 5) {
        auto bgra = velto::tools::samplePixelsBGRA(width, height);
        p.pixels = type == 1 ? velto::tools::encodeSpriteRGB(width, height, bgra)
                             : velto::tools::encodeSpriteARGB(width, height, bgra);
    } else {
        // Rows are packed without padding: 11 pixels of 3 bytes give a pitch of 33. Only this
        // branch sets a pitch, since the encoded sprites are not made of equal rows.
        p.pitch = static_cast<std::uint16_t>(width * bpp);
        p.pixels = velto::tools::sampleBitmap(width, height, bpp, p.pitch);
    }
    return p;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_zpg FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (!velto::tools::writeBytes(folder + "/" + name, bytes))
            std::fprintf(stderr, "seeds_zpg: cannot write %s\n", name.c_str());
    };
    struct Kind {
        std::uint16_t type, bpp;
        std::uint32_t indexed;
    };
    // The last two kinds differ only in the indexed field. With the loop over compression, the six
    // kinds give twelve files.
    const Kind kinds[] = {{2, 3, 0}, {6, 4, 0}, {1, 3, 0}, {5, 4, 0}, {2, 1, 0}, {2, 1, 1}};
    for (bool c : {false, true}) {
        for (const Kind& k : kinds) {
            velto::tools::ZpgWriter w;
            w.add(picture(k.type, k.bpp, k.indexed, c, 11, 6));
            // The name holds each field that varies, so no file overwrites another: the last two
            // kinds become kind_2_1_0 and kind_2_1_1.
            put("kind_" + std::to_string(k.type) + "_" + std::to_string(k.bpp) + "_" +
                    std::to_string(k.indexed) + (c ? "_lz" : "_stored") + ".zpg",
                w.build());
        }
    }
    velto::tools::ZpgWriter three;
    // Mixes encoded and plain pictures, compressed and stored, in one archive.
    three.add(picture(5, 4, 0, true, 30, 4));
    three.add(picture(2, 3, 0, true, 5, 5));
    three.add(picture(1, 3, 0, false, 7, 3));
    put("three.zpg", three.build());
    // A single entry on its own, without the archive around it.
    put("entry.bin", velto::tools::ZpgWriter::entry(picture(5, 4, 0, true, 8, 8)));
    // The braces make an empty vector, so this seed is a file of zero bytes.
    put("empty.zpg", {});
    return 0;
}
