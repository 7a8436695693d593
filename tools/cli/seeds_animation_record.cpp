// Writes the seed inputs of the animation_record fuzz target: seeds_animation_record FOLDER
#include "tools/layers/LayerRecordFixture.h"

#include <cstdio>
#include <string>

// Asks one fixture for its sample records by index and writes them as sample0, sample1 and so on.
// The first failed write ends the run with status 1, leaving the files already written in place.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seeds_animation_record FOLDER\n");
        return 2;
    }
    velto::tools::LayerRecordFixture fixture;
    for (int i = 0; i < velto::tools::LayerRecordFixture::AnimationSampleCount; ++i) {
        const std::string path = std::string(argv[1]) + "/sample" + std::to_string(i);
        if (!velto::tools::writeBytes(path, fixture.sampleAnimationRecord(i))) {
            std::fprintf(stderr, "seeds_animation_record: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
