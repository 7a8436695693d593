// Commands 192-196: register layers and keys with script subroutines, wait
// for input, end a subroutine, unregister. Also a game-context holder that
// saves nothing: a reset or a load forgets every registration.
#pragma once

#include "engine/script/CodeCmdExecutor.h"
#include "engine/script/ContextHolder.h"
#include "engine/stage/LayerInputManager.h"

namespace qor {

class LayerInputCmdExecutor : public CodeCmdExecutor, public ContextHolder {
public:
    static constexpr int FirstCode = 192;
    static constexpr int LastCode = 196;

    LayerInputCmdExecutor(LayerManager* layers, zolib2::InputableComponent* stageArea,
                          VariableManager* variables);

    int getCode(int index) override;
    void execute(int code, CodeReader* reader, Decoder* decoder) override;
    void pause() override { manager_.pause(); }
    void resume() override { manager_.resume(); }
    void skip() override {}
    void abort() override { manager_.abort(); }

    bool reset() override { return manager_.reset(); }
    void save(zolib2::OutputStream&) override {}
    bool load(zolib2::InputStream&) override { return true; }

    LayerInputManager& getManager() { return manager_; }

private:
    void registerLayerCommand(CodeReader& reader);
    void unregisterCommand(CodeReader& reader);
    void registerKeyCommand(CodeReader& reader);

    LayerInputManager manager_;
};

} // namespace qor
