// Reads arbitrary bytes as the layer animation's "DLC2" record over a tree
// of layers. A broken record must leave the running tasks as they were; one
// that loads must save and load again to the same bytes (but for the save
// time, which follows the scheduler).
#include "baselib/platform/FontFaces.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "tools/layers/LayerRecordFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> save(qor::DynamicLayerController& animations)
{
    zolib2::ByteArrayOutputStream out;
    animations.save(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

bool load(qor::DynamicLayerController& animations, const std::vector<std::uint8_t>& bytes)
{
    zolib2::MemoryInputStream in(bytes.data(), bytes.size());
    return animations.load(in) && in.remaining() == 0;
}

// Equal but for the save time at bytes 4 to 7.
bool sameRecord(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size() || a.size() < 8)
        return false;
    std::copy(b.begin() + 4, b.begin() + 8, a.begin() + 4);
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static velto::tools::LayerRecordFixture* fixture = [] {
        zolib2::platform::setFontWarningHandler([](const std::string&) {});
        return new velto::tools::LayerRecordFixture;
    }();
    static const std::vector<std::uint8_t> known = fixture->sampleAnimationRecord(2);
    qor::DynamicLayerController& animations = fixture->animations();
    if (!load(animations, known))
        std::abort();
    const std::vector<std::uint8_t> before = save(animations);
    zolib2::MemoryInputStream in(data, size);
    if (!animations.load(in)) {
        if (save(animations) != before)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> first = save(animations);
    animations.reset();
    if (!load(animations, first) || !sameRecord(save(animations), first))
        std::abort();
    return 0;
}
