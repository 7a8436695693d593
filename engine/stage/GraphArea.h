// The graphic plane: the stage's child that holds every script layer and on
// which the graph commands' picture transitions run. While it holds the
// transition engine it paints the engine's picture and keeps its children
// hidden, so the script may change the layers unseen behind a frozen frame.
// Its place and size are kept in the game context as the record "Grph".
#pragma once

#include "baselib/ui/InputableComponent.h"
#include "engine/script/ContextHolder.h"

#include <cstdint>

namespace qor {

class ImageEffector;
class XekReader;

class GraphArea : public zolib2::InputableComponent, public ContextHolder {
public:
    static constexpr std::uint32_t RecordTag = 0x68707247; // "Grph"

    // Neither is owned; the reader finds the rule pictures.
    GraphArea(const XekReader* reader, ImageEffector* effector);

    // The engine's picture while this plane holds it; nothing otherwise
    // (the layers paint themselves).
    void paint(zolib2::Image& target) override;
    // The plane only holds the layers: a click that hits no layer of its
    // own goes through to the stage behind it, where the click waits and
    // key bindings listen, as it would if the plane were not there.
    bool containsPoint(std::int32_t x, std::int32_t y) override;

    bool isEffectOwner() const;
    // Freezes the plane: when the engine has captured nothing yet and this
    // plane can take it, its current picture becomes the transition's
    // start and the children are hidden. A second call keeps the first
    // picture, so several changes show as one transition.
    void beginCapture();
    // Takes the engine (0 when the other plane holds it) and gives its
    // step count for the effect.
    int getStepCount(int code);
    // Only while holding the engine: captures the children as the
    // transition's end, sets the rule picture (a resource index, -1 for
    // none) and starts the effect.
    void prepare(int code, int steps, int ruleResource, int softness);
    // True once the effect has ended (children shown, engine released), or
    // when this plane does not hold the engine.
    bool advance(int position);
    // Ends the effect at once with the final picture.
    void finishEffect();

    bool reset() override;
    void save(zolib2::OutputStream& out) override;
    // A wrong tag, a short record or a negative size is refused and changes
    // nothing.
    bool load(zolib2::InputStream& in) override;

private:
    void endEffect();

    const XekReader* reader_;
    ImageEffector* effector_;
};

} // namespace qor
