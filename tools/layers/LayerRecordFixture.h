// A layer manager as the environment sets it up, over a scenario with a few
// picture resources: the three script kinds, the graphic plane and the
// message frame as global layers. For the layer-record seeds and fuzz target.
#pragma once

#include "engine/stage/LayerManager.h"
#include "tools/assembler/LoadedScenario.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zolib2 {
class InputableComponent;
} // namespace zolib2

namespace velto::tools {

class LayerRecordFixture {
public:
    LayerRecordFixture();
    ~LayerRecordFixture();
    LayerRecordFixture(const LayerRecordFixture&) = delete;
    LayerRecordFixture& operator=(const LayerRecordFixture&) = delete;

    qor::LayerManager& layers() { return layers_; }

    // "LayM" records of sample trees: 0 empty, 1 one layer of each kind,
    // 2 nested layers on both planes.
    static constexpr int SampleCount = 3;
    std::vector<std::uint8_t> sampleRecord(int sample);

private:
    LoadedScenario scenario_;
    std::shared_ptr<zolib2::InputableComponent> graph_;
    std::shared_ptr<zolib2::InputableComponent> frame_;
    qor::LayerManager layers_;
};

} // namespace velto::tools
