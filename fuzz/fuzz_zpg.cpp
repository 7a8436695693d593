// Loads arbitrary bytes as a "ZPG0" archive (the first pictures) and as a
// single entry, and reads every pixel of what comes back.
#include "baselib/image/ZpgArchive.h"
#include "fuzz/ArchiveFuzzTouch.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/fuzz_zpg." + std::to_string(::getpid());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (int index = 0; index < 3; ++index)
        if (auto image = zolib2::loadZpgImage(path.c_str(), index))
            touchPicture(*image);
    if (auto image = zolib2::decodeZpgEntry(data, size))
        touchPicture(*image);
    return 0;
}
