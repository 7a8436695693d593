// The stage plane: the window-sized component behind everything, parent of
// the graphic plane and the message frame. It paints black, or a fill
// colour once the stage has faded out to it, and runs the whole-stage fades
// on the shared transition engine. It is also what save thumbnails are
// taken from. Its fill is kept in the game context.
#pragma once

#include "baselib/ui/InputableComponent.h"
#include "engine/script/ContextHolder.h"
#include "engine/script/StageCapture.h"

#include <cstdint>

namespace qor {

class ImageEffector;

class ScreenArea : public zolib2::InputableComponent, public ContextHolder, public StageCapture {
public:
    // The effect a fade runs: a cross-fade.
    static constexpr int FadeEffect = 4;

    // Not owned. Opaque and able to take keys.
    explicit ScreenArea(ImageEffector* effector);

    // The engine's picture while this plane holds it; else its fill.
    void paint(zolib2::Image& target) override;

    bool isEffectOwner() const;
    // Starts a cross-fade of `duration` ms from the colour (0x00RRGGBB) to
    // the stage, or from the stage to the colour; after a fade out the
    // stage stays filled with it, its children hidden. Gives the effect's
    // step count, or 0 when the graphic plane holds the engine.
    int fade(std::uint32_t color, bool fromColor, int duration);
    // True once the fade has ended (engine released), or when this plane
    // does not hold the engine. The children come back unless filled.
    bool advance(int position);
    void finishEffect();

    bool isFilled() const { return filled_; }
    std::uint32_t getFillColor() const { return fillColor_; }

    bool reset() override;
    // u8 filled, u32 colour; no tag.
    void save(zolib2::OutputStream& out) override;
    // A stage saved faded out loads faded out. A short record or a flag
    // other than 0 or 1 is refused and changes nothing.
    bool load(zolib2::InputStream& in) override;

    int getStageWidth() const override { return getWidth(); }
    int getStageHeight() const override { return getHeight(); }
    void paintStage(zolib2::Image& target) override;

private:
    void endEffect();

    ImageEffector* effector_;
    bool filled_ = false;
    std::uint32_t fillColor_ = 0;
};

} // namespace qor
