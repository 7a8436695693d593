// Commands 112-121: the graphic plane's scenes. They set the plane up, show,
// change and remove image and colour layers behind a picture transition,
// run, wait for and skip transitions, shake the picture and read preset
// positions into variables. The visual-effect setting turns transitions
// into cuts; the script's speed factor scales their lengths, and is kept in
// the game context.
#pragma once

#include "engine/script/CodeCmdExecutorImpl.h"
#include "engine/script/ContextHolder.h"
#include "engine/stage/LayerAttributes.h"
#include "engine/stage/PlaneTransitionTimer.h"

#include <cstdint>
#include <optional>

namespace zolib2 {
class AnimationTargetElement;
} // namespace zolib2

namespace qor {

class ExecSpeed;
class GraphArea;
class LayerManager;
class ManagedLayer;
class PresetPosContainer;
class VariableManager;
class XekReader;

class GraphCmdExecutor : public PlaneTransitionTimer,
                         public CodeCmdExecutorImpl<GraphCmdExecutor>,
                         public ContextHolder {
public:
    static const Command commandTable[];

    // None is owned.
    GraphCmdExecutor(GraphArea* graphArea, ExecSpeed* execSpeed, const XekReader* reader,
                     LayerManager* layers, PresetPosContainer* presets, VariableManager* variables);

    void pause() override;
    void resume() override;
    // Ends a running transition with its final picture and the command
    // waiting for it.
    void skip() override;
    void abort() override;

    // The speed factor goes back to 100 and a transition ends.
    bool reset() override;
    // u16 speed factor; no tag.
    void save(zolib2::OutputStream& out) override;
    bool load(zolib2::InputStream& in) override;

    bool isVisualEffectEnabled() const { return visualEffectEnabled_; }
    void setVisualEffectEnabled(bool enabled) { visualEffectEnabled_ = enabled; }
    // Whether fast-forward cuts transitions short.
    bool isVisualEffectSkippable() const { return visualEffectSkippable_; }
    void setVisualEffectSkippable(bool skippable) { visualEffectSkippable_ = skippable; }
    // Percent of the script's transition times.
    std::uint16_t getSpeedFactor() const { return speedFactor_; }

private:
    // What 113, 115 and 117 read: the layer's initial attributes and the
    // parameters around them.
    struct LayerCommand {
        LayerInitialAttributes attributes;
        std::optional<int> color;
        std::optional<int> layerId;
        std::optional<int> preset;
        int effect = 0;
        bool async = false;
        int time = 100;
        bool force = false;
    };

    void setupCommand();
    void newSceneCommand();
    void clearCommand();
    void addLayerCommand();
    void removeLayerCommand();
    void changeLayerCommand();
    void transitionCommand();
    void waitCommand();
    void shakeCommand();
    void presetCommand();

    // 117 reads its preset from 19, its force flag from 18 and the flags
    // 128 + k that withdraw parameter k; 113 and 115 their preset from 18.
    LayerCommand readLayerCommand(bool change);
    // Places the record at the preset position of its picture, or of the
    // picture of the layer with its id.
    void applyPreset(LayerCommand& command);
    // Makes an image or a colour layer from the record in place of the
    // layer with its id (0 to 99), on the graphic plane.
    void createLayer(const LayerCommand& command);
    void applyChange(const LayerCommand& command);
    bool hasValues(const LayerCommand& command);
    // The highest script layer id, -1 when there is none.
    int highestLayerId() const;
    zolib2::AnimationTargetElement* imageOrColorLayer(int id) const;

    // Ends a transition on the plane without finishing any command.
    void endRunning();
    // Starts the effect on a captured plane and finishes the command when
    // it is over at once or asynchronous.
    void startTransition(int code, int time, bool async, int ruleResource = -1, int softness = 0);

    bool advancePlane(int position) override;
    void timerEnded() override;

    GraphArea* graphArea_;
    ExecSpeed* execSpeed_;
    const XekReader* scenario_;
    LayerManager* layers_;
    PresetPosContainer* presets_;
    VariableManager* variables_;
    std::uint16_t speedFactor_ = 100;
    bool visualEffectEnabled_ = true;
    bool visualEffectSkippable_ = true;
    std::uint32_t lengthFactor_ = 100;
};

} // namespace qor
