// Commands 272-273: make an image layer from its initial attributes, and
// change the given attributes of one.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

#include <optional>

namespace qor {

class LayerManager;
struct LayerInitialAttributes;
class XekReader;

class ImageLayerCmdExecutor : public CodeCmdExecutorImpl<ImageLayerCmdExecutor> {
public:
    static const Command commandTable[];

    ImageLayerCmdExecutor(const XekReader* scenario, LayerManager* layers);

private:
    void createImageLayerCommand();
    void setImageLayerCommand();
    // Parameters 2..16 are attributes 0..14 (6..9 as flags).
    void readParameters(std::optional<int>& layerId, std::optional<int>& parentId,
                        LayerInitialAttributes& attributes);

    const XekReader* scenario_;
    LayerManager* layers_;
};

} // namespace qor
