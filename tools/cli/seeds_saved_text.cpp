// Writes the seed inputs of the saved_text fuzz target: seeds_saved_text FOLDER
#include "baselib/text/CharacterGenerator2.h"
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <string>

namespace {

// Joins a font description and a text into one seed: the bytes of the LogFont first, then the raw
// text up to the end of the file, with no length or terminator. The table in main varies height,
// edge mode and direction, and writing stops at the first failure with status 1.
std::vector<std::uint8_t> seed(const char* face, int height, int edgeMode, bool vertical,
                               const std::string& text)
{
    zolib2::CharacterGenerator2::LogFont lf;
    lf.height = height;
    lf.setFace(face);
    lf.edgeMode = edgeMode;
    lf.vertical = vertical ? 1 : 0;
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t b : lf.toBytes())
        bytes.push_back(b);
    for (char c : text)
        bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_saved_text FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const char* gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    // The leading @ is the Windows convention for the vertical form of a font; this face goes with
    // the seed that sets the vertical flag.
    const char* verticalGothic = "@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    struct Seed {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The last seed breaks the double-byte rules on purpose: 0x7F is no valid trail byte after
    // 0x81, and the text ends on the lead byte 0x82.
    const Seed seeds[] = {
        {"plain", seed(gothic, 16, 0, false, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\nABC")},
        {"outline", seed(gothic, 20, 2, false, "\x8e\x8e\x8c\xb1\x81\x42")},
        {"vertical", seed(verticalGothic, 16, 1, true, "\x82\xa0\x81\x5b\x81\x41\nAg")},
        {"invalid_trail", seed(gothic, 12, 0, false, "A\x81\x7F\x82")},
    };
    for (const Seed& s : seeds) {
        if (!velto::tools::writeBytes(folder + "/" + s.name, s.bytes)) {
            std::fprintf(stderr, "seeds_saved_text: cannot write %s\n", s.name);
            return 1;
        }
    }
    return 0;
}
