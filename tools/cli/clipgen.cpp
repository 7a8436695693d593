// Writes a test or demo movie clip:
//   clipgen [--avi] [--size WxH] [--frames N] [--rate FPS] [--silent] -o OUTPUT
#include "tools/movie/ClipWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Collects the options into a clip description, checks it, then hands it with the output path to
// writeClip. Bad arguments end with status 2 and the usage text, a failed write with status 1 and
// the writer's message.
int main(int argc, char** argv)
{
    velto::tools::ClipSpec shape;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A value option that comes last falls through to the final else, which clears the output
        // and ends the loop, so the check below prints the usage.
        bool hasValue = i + 1 < argc;
        if (arg == "-o" && hasValue)
            output = argv[++i];
        else if (arg == "--avi")
            shape.kind = velto::tools::ClipSpec::Kind::Avi;
        else if (arg == "--silent")
            shape.sound = false;
        else if (arg == "--size" && hasValue)
            std::sscanf(argv[++i], "%dx%d", &shape.width, &shape.height);
        else if (arg == "--frames" && hasValue)
            shape.frames = std::atoi(argv[++i]);
        else if (arg == "--rate" && hasValue)
            shape.frameRate = std::atoi(argv[++i]);
        else
            output.clear(), i = argc;
    }
    // atoi gives 0 for text without digits, so "--frames abc" is refused here.
    if (output.empty() || shape.width < 16 || shape.height < 16 || shape.frames < 1 || shape.frameRate < 1) {
        std::fprintf(stderr,
                     "usage: clipgen [--avi] [--size WxH] [--frames N] [--rate FPS] [--silent] -o OUTPUT\n");
        return 2;
    }
    std::string error;
    if (!velto::tools::writeClip(output, shape, &error)) {
        std::fprintf(stderr, "clipgen: %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
