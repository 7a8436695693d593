// Writes the stand-in system image archive: sysimages OUTPUT
// (the demo's "velto_sys.iar", beside its scenario).
#include "tools/assembler/ScenarioBuilder.h"
#include "tools/screens/SystemImageArchive.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sysimages OUTPUT\n");
        return 2;
    }
    if (!velto::tools::writeBytes(argv[1], velto::tools::buildSystemImageArchive())) {
        std::fprintf(stderr, "sysimages: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
