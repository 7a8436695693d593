// Writes the seed inputs of the preset_record fuzz target: seeds_preset_record FOLDER
#include "baselib/stream/ByteArrayOutputStream.h"
#include "engine/stage/PresetPosContainer.h"
#include "tools/assembler/LoadedScenario.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Saves one preset container at three stages of filling, so the later seeds also hold the presets
// set before them. The container works on the reader of a small loaded scenario, which has to
// exist first. A failed write ends the program at once with status 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_preset_record FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    velto::tools::ScenarioBuilder s;
    // Two resources are declared so that indices 0 and 1 used below have names, while 9 has none.
    s.resource("bg", "image", "file-iar", "x");
    s.resource("chara", "image", "file-iar", "x");
    velto::tools::LoadedScenario loaded(s);

    qor::PresetPosContainer presets(&loaded.reader());
    auto write = [&](const char* name) {
        zolib2::ByteArrayOutputStream out;
        presets.save(out);
        if (!velto::tools::writeBytes(folder + "/" + name,
                                      std::vector<std::uint8_t>(out.data(), out.data() + out.size()))) {
            std::fprintf(stderr, "seeds_preset_record: cannot write %s\n", name);
            std::exit(1);
        }
    };
    write("empty");
    presets.set(0, 1, {100, 200});
    write("one");
    // Negative numbers cover the signed fields of the record.
    presets.set(1, -2, {-5, 7});
    presets.set(1, 4, {0, 0});
    presets.set(9, 0, {1, 1}); // names no resource: an empty name
    write("several");
    return 0;
}
