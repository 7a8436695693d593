// The script's side of frame hiding: command 80 names the layers that hide
// with the message frame and allows or forbids the player's "HideFrames";
// 81 shows the frames and 82 hides them. The hider's count is shared with
// the player, so the script's show leaves the frames hidden while the
// player still has them hidden. Kept in the game context.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/script/ContextHolder.h"
#include "engine/stage/FrameHiderNotify.h"
#include "engine/stage/ManagedLayerDeleteListener.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zolib2 {
class Component;
} // namespace zolib2

namespace qor {

class ExecSpeed;
class FrameHider;
class LayerManager;
class UserCmd;

class FrameHiderCmdExecutor : public CodeCmdExecutorImpl<FrameHiderCmdExecutor>,
                              public FrameHiderNotify,
                              public ContextHolder,
                              public ManagedLayerDeleteListener {
public:
    static const Command commandTable[];

    // Only hideCommand is shared; the others are not owned. The executor
    // listens to the layer manager's deletions from here on.
    FrameHiderCmdExecutor(FrameHider* hider, std::shared_ptr<UserCmd> hideCommand, ExecSpeed* execSpeed,
                          LayerManager* layers);

    // A running hide or show completes at once.
    void skip() override;
    void abort() override;

    void onFramesHidden(FrameHider* hider) override;
    void onFramesShown(FrameHider* hider) override;

    void layerDeleted(int id, ManagedLayer* layer) override;

    // Record without a tag: u8 shown, u8 userHideAllowed, u32 n, n x u32 layer ids.
    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // A flag other than 0 or 1 fails before anything changes.
    bool load(zolib2::InputStream& in) override;

    bool isShown() const { return shown_; }
    bool isUserHideAllowed() const { return userHideAllowed_; }
    bool isWaiting() const { return waiting_; }
    const std::vector<std::int32_t>& getLayerIds() const { return layerIds_; }

private:
    void setupCommand();
    void showCommand();
    void hideCommand();

    // Shows (true) or hides the frames for the script; the running command
    // finishes when the hider has done it.
    void change(bool show, bool immediate);
    void addLayer(int id);
    void removeLayer(int id, zolib2::Component* component);
    void setUserHideAllowed(bool allowed);
    void notified();

    FrameHider* hider_;
    std::shared_ptr<UserCmd> hideCommand_;
    ExecSpeed* execSpeed_;
    LayerManager* layers_;
    bool shown_ = true;
    bool userHideAllowed_ = true;
    bool waiting_ = false;
    // The script layers this executor made frames, in the order added.
    std::vector<std::int32_t> layerIds_;
};

} // namespace qor
