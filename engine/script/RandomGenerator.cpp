#include "engine/script/RandomGenerator.h"

#include "baselib/stream/StreamHelpers.h"

namespace qor {

bool RandomGenerator::reset()
{
    generator_.seed(InitialSeed);
    return true;
}

void RandomGenerator::save(zolib2::OutputStream& out)
{
    for (std::uint32_t word : generator_.state)
        zolib2::writeInt32(out, word);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(generator_.index));
}

bool RandomGenerator::load(zolib2::InputStream& in)
{
    // Read aside: an index beyond the state would make the next output read
    // past it.
    zolib2::RandomGenerator loaded;
    for (std::uint32_t& word : loaded.state)
        if (!zolib2::readInt32(in, &word))
            return false;
    std::int32_t index = 0;
    if (!zolib2::readInt32(in, &index) || index < 0 || index > zolib2::RandomGenerator::NeverSeeded)
        return false;
    loaded.index = index;
    generator_ = loaded;
    return true;
}

} // namespace qor
