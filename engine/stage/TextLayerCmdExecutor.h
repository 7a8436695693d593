// Commands 224-229 on text layers: make and remove them, and set their
// text, background and placement, font and colours, layout, and scale and
// alpha directly rather than through attributes.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"

namespace qor {

class LayerManager;
class TextLayer;

class TextLayerCmdExecutor : public CodeCmdExecutorImpl<TextLayerCmdExecutor> {
public:
    static const Command commandTable[];
    // Of a face name given by the script.
    static constexpr int MaxFaceCharacters = 30;

    explicit TextLayerCmdExecutor(LayerManager* layers);

private:
    void createTextLayerCommand();
    void removeTextLayersCommand();
    void setTextCommand();
    void setFontCommand();
    void setLayoutCommand();
    void setScaleCommand();

    TextLayer* findTextLayer(int id) const;

    LayerManager* layers_;
};

} // namespace qor
