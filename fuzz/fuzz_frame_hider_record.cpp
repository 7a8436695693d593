// Reads arbitrary bytes as the frame-hiding record of a save, over a stage
// with script layers 5 and 6. A broken record must leave the frames, the
// player's command and the record as they were; one that loads must save
// and load again to the same bytes.
#include "baselib/stream/ByteArrayOutputStream.h"
#include "baselib/stream/MemoryInputStream.h"
#include "baselib/ui/Component.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/PauseState.h"
#include "engine/stage/FrameHiderCmdExecutor.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/ManagedGlobalLayer.h"
#include "engine/stage/QorFrameHider.h"
#include "engine/stage/UserCmdHideFrames.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A whole stage, built anew for each load. Members given raw pointers are declared after what they
// point to, so the order of construction and destruction keeps those pointers valid.
struct Stage {
    Stage()
    {
        // A known starting state: the check after a refused record expects the frame to be visible
        // still.
        for (auto* c : {frame.get(), layer5.get(), layer6.get()})
            c->setVisible(true);
        layers.addGlobalLayer(qor::LayerManager::FrameLayerId,
                              std::make_shared<qor::ManagedGlobalLayer>(frame));
        layers.addScriptLayer(5, std::make_shared<qor::ManagedGlobalLayer>(layer5));
        layers.addScriptLayer(6, std::make_shared<qor::ManagedGlobalLayer>(layer6));
        hider.addFrame(frame.get());
    }

    // Copies the bytes into a vector, since the stream ends with this call.
    std::vector<std::uint8_t> saved()
    {
        zolib2::ByteArrayOutputStream out;
        executor.save(out);
        return std::vector<std::uint8_t>(out.data(), out.data() + out.size());
    }

    std::shared_ptr<zolib2::Component> frame = std::make_shared<zolib2::Component>();
    std::shared_ptr<zolib2::Component> layer5 = std::make_shared<zolib2::Component>();
    std::shared_ptr<zolib2::Component> layer6 = std::make_shared<zolib2::Component>();
    qor::LayerManager layers;
    qor::QorFrameHider hider;
    qor::PauseState pause;
    qor::ExecSpeed speed;
    std::shared_ptr<qor::UserCmdHideFrames> command =
        std::make_shared<qor::UserCmdHideFrames>(&hider, nullptr, &pause);
    qor::FrameHiderCmdExecutor executor{&hider, command, &speed, &layers};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Stage stage;
    // Taken before the load, as the reference for a refused record.
    const std::vector<std::uint8_t> fresh = stage.saved();
    zolib2::MemoryInputStream in(data, size);
    if (!stage.executor.load(in)) {
        // State is read directly as well as through saved(), so a change that the saved bytes do
        // not carry is caught too.
        if (stage.saved() != fresh || stage.hider.getHideCount() != 0 || !stage.frame->isVisible() ||
            !stage.command->isEnabled())
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> first = stage.saved();
    // A second untouched stage, so that state left by the first load cannot stand in for something
    // missing from the record.
    Stage again;
    zolib2::MemoryInputStream reread(first.data(), first.size());
    // The load runs first because the other tests look at its result; no bytes may remain, so load
    // must consume exactly what save wrote.
    if (!again.executor.load(reread) || reread.remaining() != 0 || again.saved() != first ||
        again.hider.getHideCount() != stage.hider.getHideCount())
        std::abort();
    return 0;
}
