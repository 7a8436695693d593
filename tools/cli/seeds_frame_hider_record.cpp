// Writes the seed inputs of the frame_hider_record fuzz target: seeds_frame_hider_record FOLDER
#include "tools/assembler/ScenarioBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_frame_hider_record FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // u8 shown, u8 player's hiding allowed, u32 count, the layer ids.
    auto write = [&](const char* name, std::vector<std::uint8_t> bytes) {
        if (!velto::tools::writeBytes(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "seeds_frame_hider_record: cannot write %s\n", name);
            std::exit(1);
        }
    };
    write("fresh", {1, 1, 0, 0, 0, 0});
    write("hidden", {0, 0, 2, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0});
    write("missing-layer", {1, 0, 2, 0, 0, 0, 5, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF});
    return 0;
}
