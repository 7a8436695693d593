// Writes the seed inputs of the runlength_sprite fuzz target: seeds_runlength_sprite FOLDER
#include "baselib/image/ImageBARGB.h"
#include "tools/image/RunLengthWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Draws one small sprite and stores it in both run-length layouts, with and without alpha. A seed
// is a five-byte header, starting with the layout flag, width and height, followed by the encoded
// picture.
bool writeSeed(const std::string& path, bool argb, const zolib2::ImageBARGB& picture)
{
    // Width and height take one byte each, so a picture passed here must not exceed 255 either
    // way.
    std::vector<std::uint8_t> bytes = {std::uint8_t(argb), std::uint8_t(picture.width),
                                       std::uint8_t(picture.height), 2, 1};
    const auto layout =
        argb ? velto::tools::writeRunLengthArgb(picture) : velto::tools::writeRunLengthRgb(picture);
    bytes.insert(bytes.end(), layout.begin(), layout.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_runlength_sprite FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // A small sprite with every kind of pixel: transparent, opaque and translucent bands.
    auto picture = zolib2::ImageBARGB::create(20, 9);
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) {
            // Bands 0 and 1 are transparent, 2 and 3 opaque, 4 translucent. Adding y shifts the
            // pattern by one pixel per row, so rows begin at different points of a run.
            const int band = (x + y) % 5;
            const std::uint32_t alpha = band < 2 ? 0 : band == 4 ? 0x80 : 0xFF;
            // The colour term reaches at most 19 * 12 + 8 * 7 = 284, well below the alpha byte.
            picture->fill(x, y, 1, 1, (alpha << 24) | std::uint32_t(x * 12 + y * 7));
        }
    bool ok = writeSeed(folder + "/argb.bin", true, *picture);
    // The call stands before "&& ok" so that the second seed is written even when the first
    // failed.
    ok = writeSeed(folder + "/rgb.bin", false, *picture) && ok;
    if (!ok)
        std::fprintf(stderr, "seeds_runlength_sprite: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
