// Loads arbitrary bytes as a "ZPG0" archive (the first pictures) and as a
// single entry, and reads every pixel of what comes back.
#include "baselib/image/ZpgArchive.h"
#include "fuzz/ArchiveFuzzTouch.h"
#include "fuzz/ScratchFile.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const velto::fuzz::ScratchFile scratch("fuzz_zpg");
    const std::string& path = scratch.write(data, size);
    for (int index = 0; index < 3; ++index)
        if (auto image = zolib2::loadZpgImage(path.c_str(), index))
            touchPicture(*image);
    if (auto image = zolib2::decodeZpgEntry(data, size))
        touchPicture(*image);
    return 0;
}
