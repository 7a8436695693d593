// Reads arbitrary bytes as the preset-position record of a save. A broken
// record must leave the table as it was; one that loads must save and load
// again to the same bytes.
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "engine/stage/PresetPosContainer.h"
#include "tools/assembler/LoadedScenario.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The names the seeds use.
velto::tools::ScenarioBuilder scenario()
{
    velto::tools::ScenarioBuilder s;
    s.resource("bg", "image", "file-iar", "x");
    s.resource("chara", "image", "file-iar", "x");
    return s;
}

std::vector<std::uint8_t> saved(qor::PresetPosContainer& presets)
{
    zolib2::ByteArrayOutputStream out;
    presets.save(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static velto::tools::LoadedScenario loaded(scenario());
    qor::XekReader* reader = &loaded.reader();

    qor::PresetPosContainer presets(reader);
    presets.set(1, 3, {4, 5});
    zolib2::MemoryInputStream in(data, size);
    if (!presets.load(in)) {
        if (presets.size() != 1 || !(presets.get(1, 3) == qor::PresetPosContainer::Point{4, 5}))
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> first = saved(presets);
    qor::PresetPosContainer again(reader);
    zolib2::MemoryInputStream reread(first.data(), first.size());
    if (!again.load(reread) || reread.remaining() != 0 || saved(again) != first)
        std::abort();
    return 0;
}
