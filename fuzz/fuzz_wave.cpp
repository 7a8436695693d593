// Opens arbitrary bytes with every wave reader (as a WAVE file, an Ogg file
// and entries of a "war " archive), reads a part of each and seeks about.
#include "baselib/sound/CompressedWavFileReader.h"
#include "baselib/sound/OggFileReader.h"
#include "baselib/sound/PlainWavFileReader.h"
#include "baselib/sound/WarFileReader.h"
#include "fuzz/ScratchFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void exercise(zolib2::WaveReader& reader)
{
    std::vector<std::uint8_t> buffer(4096);
    std::uint32_t total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 64; ++i) {
            std::uint32_t got = 0;
            if (!reader.read(buffer.data(), static_cast<std::uint32_t>(buffer.size()) - i, &got) || got == 0)
                break;
            total += got;
        }
        reader.seek(reader.length() / 2);
        reader.seek(reader.loopStart());
        reader.tell();
        reader.isEnd();
    }
    if (total == 0xFFFFFFFFu) // keeps the loops
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const velto::fuzz::ScratchFile scratch("fuzz_wave");
    const std::string& path = scratch.write(data, size);
    {
        zolib2::PlainWavFileReader plain;
        if (plain.open(path.c_str()))
            exercise(plain);
    }
    {
        zolib2::CompressedWavFileReader compressed;
        if (compressed.open(path.c_str()))
            exercise(compressed);
    }
    {
        zolib2::OggFileReader ogg;
        if (ogg.open(path.c_str()))
            exercise(ogg);
    }
    for (int index = 0; index < 3; ++index) {
        zolib2::WarFileReader war;
        if (war.open(path.c_str(), index))
            exercise(war);
    }
    return 0;
}
