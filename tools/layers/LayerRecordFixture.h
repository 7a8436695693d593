// A layer manager as the environment sets it up, over a scenario with a few
// picture resources: the four script kinds, the graphic plane and the
// message frame as global layers, and the layer animation over them. For the
// layer-record and animation-record seeds and fuzz targets.
#pragma once

#include "engine/script/UserCmdManager.h"
#include "engine/stage/DynamicLayerController.h"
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
    qor::DynamicLayerController& animations() { return animations_; }

    // "LayM" records of sample trees: 0 empty, 1 one layer of each kind
    // but the button, 2 nested layers on both planes, 3 the same with a
    // command button.
    static constexpr int SampleCount = 4;
    std::vector<std::uint8_t> sampleRecord(int sample);

    // "DLC2" records over the layers of sample tree 2: 0 no tasks, 1 idle
    // and running tasks of every function, chained, 2 the same with image
    // switching.
    static constexpr int AnimationSampleCount = 3;
    std::vector<std::uint8_t> sampleAnimationRecord(int sample);

private:
    LoadedScenario scenario_;
    std::shared_ptr<zolib2::InputableComponent> graph_;
    std::shared_ptr<zolib2::InputableComponent> frame_;
    qor::UserCmdManager commands_;
    qor::LayerManager layers_;
    qor::DynamicLayerController animations_;
};

} // namespace velto::tools
