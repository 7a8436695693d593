// Draws the sample game's pictures into its archives: demo_pictures FOLDER WIDTH HEIGHT
#include "tools/demo/DemoPictures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Checks the stage size before handing the folder and size to writeDemoArchives. Bad arguments end
// with status 2, a failed write with 1.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: demo_pictures FOLDER WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    // Text without digits becomes 0 through atoi and is refused; 16 and 4096 themselves are
    // accepted.
    if (width < 16 || height < 16 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "demo_pictures: a stage of %s x %s is not drawn\n", argv[2], argv[3]);
        return 2;
    }
    if (!velto::tools::writeDemoArchives(argv[1], width, height)) {
        std::fprintf(stderr, "demo_pictures: cannot write the archives into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
