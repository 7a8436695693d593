// Reads arbitrary bytes as the layer manager's "LayM" record, with the image,
// colour and text kinds registered. A record that loads must save and load
// again to the same bytes, and never puts a layer under itself.
#include "baselib/platform/FontFaces.h"
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/ui/Component.h"
#include "tools/layers/LayerRecordFixture.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<std::uint8_t> save(qor::LayerManager& layers)
{
    zolib2::ByteArrayOutputStream out;
    layers.save(out);
    return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static velto::tools::LayerRecordFixture* fixture = [] {
        zolib2::platform::setFontWarningHandler([](const std::string&) {});
        return new velto::tools::LayerRecordFixture;
    }();
    qor::LayerManager& layers = fixture->layers();
    layers.reset();
    zolib2::MemoryInputStream in(data, size);
    if (!layers.load(in))
        return 0;
    for (const auto& [id, info] : layers.getLayers()) {
        const zolib2::Component* c = info->layer->getComponent();
        for (const zolib2::Component* p = c ? c->getParent() : nullptr; p; p = p->getParent())
            if (p == c)
                std::abort();
    }
    const std::vector<std::uint8_t> first = save(layers);
    layers.reset();
    zolib2::MemoryInputStream again(first.data(), first.size());
    if (!layers.load(again) || save(layers) != first)
        std::abort();
    return 0;
}
