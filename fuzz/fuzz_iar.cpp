// Loads arbitrary bytes as an "iar " archive (the first pictures) and as a
// single entry, and reads every pixel of what comes back.
#include "baselib/image/IarArchive.h"
#include "fuzz/ArchiveFuzzTouch.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/fuzz_iar." + std::to_string(::getpid());
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (int index = 0; index < 3; ++index)
        if (auto image = zolib2::loadIarImage(path.c_str(), index))
            touchPicture(*image);
    if (auto image = zolib2::decodeIarEntry(data, size))
        touchPicture(*image);
    return 0;
}
