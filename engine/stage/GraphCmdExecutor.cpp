/*
 * Decodes the graph commands and takes the scene commands along one path: read the parameters, end
 * the running transition, freeze the plane, alter the layers, then call startTransition. The start
 * picture is captured before the layers change and the end picture after, so this order matters.
 * The timer's state tells whether a transition runs, while ownership of the effect engine tells
 * whether the plane is held. The two differ after a negative effect, which leaves a frozen plane
 * with an idle timer. A command finishes at once, or with its transition when it is synchronous.
 */
#include "engine/stage/GraphCmdExecutor.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/CommandParameters.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/ColorLayer.h"
#include "engine/stage/GraphArea.h"
#include "engine/stage/ImageEffector.h"
#include "engine/stage/ImageLayer.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/PresetPosContainer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qor {
namespace {

using namespace LayerAttribute;

constexpr int FirstLayerId = 0;
constexpr int LastLayerId = 99;
// Parameter 128 + k withdraws parameter k of the change command.
constexpr int WithdrawBase = 128;
// 17 lies just past the end of attributeOfParam, so the colour is handled apart from the layer
// attributes.
constexpr int ColorParam = 17;

// The attribute each layer parameter gives; -1 for the other parameters.
constexpr std::array<int, 17> attributeOfParam = {
    Image,
    -1,
    -1,
    X,
    Y,
    -1,
    -1,
    Depth,
    -1,
    Visible,
    Alpha,
    ScaleX,
    ScaleY,
    PivotX,
    PivotY,
    Angle,
    HitAlphaThreshold,
};

// Parameter 7 gives Depth, 5 gives -1 because it is the layer id, and 17 or more falls past the
// table and gives -1 too.
int attributeFor(int param)
{
    return param >= 0 && param < int(attributeOfParam.size()) ? attributeOfParam[std::size_t(param)] : -1;
}

// Takes one byte of a 0xRRGGBB value: from 0x336699 a shift of 16 gives 0x33, 8 gives 0x66 and 0
// gives 0x99.
int channel(int rgb, int shift)
{
    return rgb >> shift & 0xFF;
}

// A preset point plus an offset, held within the int range.
int offsetBy(int base, int offset)
{
    return int(std::clamp<std::int64_t>(std::int64_t(base) + offset, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

} // namespace

const GraphCmdExecutor::Command GraphCmdExecutor::commandTable[] = {
    {112, false, &GraphCmdExecutor::setupCommand},
    {113, false, &GraphCmdExecutor::newSceneCommand},
    {114, false, &GraphCmdExecutor::clearCommand},
    {115, false, &GraphCmdExecutor::addLayerCommand},
    {116, false, &GraphCmdExecutor::removeLayerCommand},
    {117, false, &GraphCmdExecutor::changeLayerCommand},
    {118, false, &GraphCmdExecutor::transitionCommand},
    {119, false, &GraphCmdExecutor::waitCommand},
    {120, false, &GraphCmdExecutor::shakeCommand},
    {121, false, &GraphCmdExecutor::presetCommand},
    {0, false, nullptr},
};

GraphCmdExecutor::GraphCmdExecutor(GraphArea* graphArea, ExecSpeed* execSpeed, const XekReader* reader,
                                   LayerManager* layers, PresetPosContainer* presets,
                                   VariableManager* variables)
    : graphArea_(graphArea), execSpeed_(execSpeed), scenario_(reader), layers_(layers), presets_(presets),
      variables_(variables)
{
}

void GraphCmdExecutor::pause()
{
    pauseTimer();
}

void GraphCmdExecutor::resume()
{
    resumeTimer();
}

// Acts only in the Running state, whereas abort ends a transition in any state but Idle. The plane
// reaches its final picture before the command is finished.
void GraphCmdExecutor::skip()
{
    if (getState() != Running)
        return;
    endRunning();
    finishCommand(true);
}

void GraphCmdExecutor::abort()
{
    if (getState() == Idle)
        return;
    endRunning();
    finishCommand(true);
}

// Ends the transition without finishCommand, so no command is reported as finished by a reset.
bool GraphCmdExecutor::reset()
{
    if (getState() != Idle)
        endRunning();
    speedFactor_ = 100;
    return true;
}

void GraphCmdExecutor::save(zolib2::OutputStream& out)
{
    zolib2::writeInt16(out, speedFactor_);
}

bool GraphCmdExecutor::load(zolib2::InputStream& in)
{
    // Read into a local first, so that a short stream leaves the current factor unchanged.
    std::uint16_t factor = 0;
    if (!zolib2::readInt16(in, &factor))
        return false;
    speedFactor_ = factor;
    return true;
}

// Does nothing while the timer is idle, even when the plane is frozen: a picture captured by a
// command with a negative effect must survive as the start of the next transition.
void GraphCmdExecutor::endRunning()
{
    if (getState() == Idle)
        return;
    graphArea_->finishEffect();
    stopTimer();
}

void GraphCmdExecutor::startTransition(int code, int time, bool async, int ruleResource, int softness)
{
    // The commands end the old transition before they capture, so this normally finds an idle
    // timer and leaves the new capture alone.
    endRunning();
    // A negative code keeps the plane as it is. A plane that does not hold the engine, because the
    // other plane has it or nothing was captured, shows its layers directly. Either way nothing is
    // left to run and the command finishes below.
    if (code >= 0 && graphArea_->isEffectOwner()) {
        if ((execSpeed_->isFast() && visualEffectSkippable_) || !visualEffectEnabled_)
            code = 0;
        // Time 100 with both factors at 100 gives a length of 1000. A length of 0 selects effect
        // 0, so even an effect with a fixed step count becomes a cut.
        const int length = ImageEffector::transitionLength(time, speedFactor_, lengthFactor_);
        if (length == 0)
            code = 0;
        int steps = graphArea_->getStepCount(code);
        // The timer gets the count as the engine gave it, negative for an effect paced by time.
        // Only afterwards is that replaced by the length, which prepare then passes on as the
        // number of positions.
        configureTimer(steps, length);
        if (steps < 0)
            steps = length;
        graphArea_->prepare(code, steps, ruleResource, softness);
        // Position 0 is drawn at once. A cut has no positions, so this call already ends it and
        // releases the engine, and the timer is not started. Otherwise a synchronous command stays
        // open until timerEnded.
        if (!graphArea_->advance(0)) {
            startTimer();
            if (async)
                finishCommand(true);
            return;
        }
    }
    finishCommand(true);
}

bool GraphCmdExecutor::advancePlane(int position)
{
    return graphArea_->advance(position);
}

void GraphCmdExecutor::timerEnded()
{
    // Null unless a command waits for this transition.
    finishCommand(true);
}

GraphCmdExecutor::LayerCommand GraphCmdExecutor::readLayerCommand(bool change)
{
    // Ids arrive as signed bytes and -1 ends the list, so 255 cannot be an id. The cast brings the
    // withdrawing ids back above 127: -111 becomes 145, which withdraws parameter 17.
    LayerCommand command;
    std::array<bool, 20> withdrawn{};
    for (std::int8_t raw = reader_->readParamId(); raw != -1; raw = reader_->readParamId()) {
        const int id = static_cast<std::uint8_t>(raw);
        if (const int attribute = attributeFor(id); attribute >= 0) {
            command.attributes.give(attribute,
                                    attribute == Visible ? reader_->readBool() : reader_->readInt());
            continue;
        }
        switch (id) {
        case 1:
            command.effect = reader_->readInt();
            break;
        case 2:
            command.async = reader_->readBool();
            break;
        case 5:
            command.layerId = reader_->readInt();
            break;
        case 6:
            command.time = reader_->readInt();
            break;
        case ColorParam:
            command.color = reader_->readInt();
            break;
        case 18:
            if (change)
                command.force = reader_->readBool();
            else
                command.preset = reader_->readInt();
            break;
        case 19:
            if (change)
                command.preset = reader_->readInt();
            else
                reader_->skipParamValue();
            break;
        default:
            // In a change command 128 + k counts only when k is an attribute or lies from 17 to
            // 19. The value of any other parameter must still be consumed, or the next id would be
            // read from the wrong place.
            if (change && id >= WithdrawBase && id < WithdrawBase + int(withdrawn.size()) &&
                (attributeFor(id - WithdrawBase) >= 0 || id - WithdrawBase >= ColorParam))
                withdrawn[std::size_t(id - WithdrawBase)] = reader_->readBool();
            else
                reader_->skipParamValue();
            break;
        }
    }
    // Withdrawals are applied after the whole list is read, so they win wherever they stand: X
    // given as 40 together with a true 131 leaves the record without an X in either order.
    for (int k = 0; k < int(withdrawn.size()); ++k) {
        if (!withdrawn[std::size_t(k)])
            continue;
        if (const int attribute = attributeFor(k); attribute >= 0)
            command.attributes.given[std::size_t(attribute)] = false;
        else if (k == ColorParam)
            command.color.reset();
        else if (k == 19)
            command.preset.reset();
    }
    return command;
}

// Gives null for a missing layer and for one of another kind. The shared reference ends with this
// function, so the pointer is for immediate use and must not be kept across a removal.
zolib2::AnimationTargetElement* GraphCmdExecutor::imageOrColorLayer(int id) const
{
    std::shared_ptr<ManagedLayer> layer = layers_->getLayer(id);
    if (auto* image = dynamic_cast<ImageLayer*>(layer.get()))
        return image;
    if (auto* color = dynamic_cast<ColorLayer*>(layer.get()))
        return color;
    return nullptr;
}

// Walks down from the highest id and passes over global layers. With script layers 0 and 4 it
// gives 4, so an add without an id makes layer 5; with none it gives -1 and the add makes layer 0.
int GraphCmdExecutor::highestLayerId() const
{
    const auto& all = layers_->getLayers();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!it->second->global)
            return it->first;
    return -1;
}

// Needs command.preset to be set. Given coordinates count as offsets from the preset point: a
// point at x 320 and a given X of -20 make 300, and a missing coordinate counts as 0. If the
// record has no picture and there is no image or colour layer to take one from, the record stays
// as it was.
void GraphCmdExecutor::applyPreset(LayerCommand& command)
{
    LayerInitialAttributes& a = command.attributes;
    int resource = a.values[Image];
    if (!a.given[Image]) {
        zolib2::AnimationTargetElement* layer =
            command.layerId ? imageOrColorLayer(*command.layerId) : nullptr;
        if (!layer)
            return;
        resource = layer->getValue(Image);
    }
    const PresetPosContainer::Point point = presets_->get(resource, *command.preset);
    a.give(X, offsetBy(point.x, a.given[X] ? a.values[X] : 0));
    a.give(Y, offsetBy(point.y, a.given[Y] ? a.values[Y] : 0));
}

void GraphCmdExecutor::createLayer(const LayerCommand& command)
{
    const int id = command.layerId.value_or(0);
    // An id out of range makes nothing and removes nothing, such as the 100 that an add without an
    // id gets when 99 is the highest.
    if (id < FirstLayerId || id > LastLayerId)
        return;
    std::shared_ptr<ManagedLayer> made;
    // The picture takes precedence when the record also has a colour. With neither, the function
    // returns before the old layer is removed.
    if (command.attributes.given[Image]) {
        auto layer = std::make_shared<ImageLayer>(scenario_);
        command.attributes.applyAll(*layer, -id);
        layer->commitValues();
        made = layer;
    } else if (command.color) {
        auto layer = std::make_shared<ColorLayer>();
        command.attributes.applyAll(*layer, -id);
        // Set after applyAll, so that the plane's current size and the command's colour override
        // whatever it wrote to these attributes.
        layer->setValue(Width, graphArea_->getWidth());
        layer->setValue(Height, graphArea_->getHeight());
        layer->setValue(Red, channel(*command.color, 16));
        layer->setValue(Green, channel(*command.color, 8));
        layer->setValue(Blue, channel(*command.color, 0));
        layer->commitValues();
        made = layer;
    } else {
        return;
    }
    // Committed before the old layer goes, so that a picture both show stays loaded.
    layers_->removeLayer(id, true);
    // The component joins the plane only if the manager has accepted the layer.
    if (layers_->addScriptLayer(id, made))
        layers_->attachToLayer(made->getComponent(), LayerManager::GraphLayerId);
}

// Tells whether a change would alter nothing. The command must have a layer id, which the caller
// tests first. The colour is compared only on a colour layer, because applyChange ignores it on an
// image.
bool GraphCmdExecutor::hasValues(const LayerCommand& command)
{
    zolib2::AnimationTargetElement* layer = imageOrColorLayer(*command.layerId);
    // A missing layer has nothing to change.
    if (!layer)
        return true;
    for (int n = 0; n < LayerInitialAttributes::Count; ++n) {
        const auto i = std::size_t(n);
        if (command.attributes.given[i] && layer->getValue(n) != command.attributes.values[i])
            return false;
    }
    if (command.color && dynamic_cast<ColorLayer*>(layer))
        return layer->getValue(Red) == channel(*command.color, 16) &&
               layer->getValue(Green) == channel(*command.color, 8) &&
               layer->getValue(Blue) == channel(*command.color, 0);
    return true;
}

void GraphCmdExecutor::applyChange(const LayerCommand& command)
{
    zolib2::AnimationTargetElement* layer = command.layerId ? imageOrColorLayer(*command.layerId) : nullptr;
    if (!layer)
        return;
    command.attributes.applyGiven(*layer);
    if (command.color && dynamic_cast<ColorLayer*>(layer)) {
        layer->setValue(Red, channel(*command.color, 16));
        layer->setValue(Green, channel(*command.color, 8));
        layer->setValue(Blue, channel(*command.color, 0));
    }
    layer->commitValues();
}

void GraphCmdExecutor::setupCommand()
{
    int x = -1, y = -1, width = -1, height = -1, factor = 0;
    bool hasFactor = false;
    CommandParameters()
        .integer(0, &x)
        .integer(1, &y)
        .integer(2, &width)
        .integer(3, &height)
        .integer(4, &factor, &hasFactor)
        .read(*reader_);
    if (hasFactor)
        speedFactor_ = static_cast<std::uint16_t>(factor);
    layers_->removeRange(FirstLayerId, LastLayerId, true);
    // The defaults are -1, so the plane is placed only when all four values are given and none is
    // negative; a size of 0 is accepted.
    if (x >= 0 && y >= 0 && width >= 0 && height >= 0)
        graphArea_->setLocationAndSize(x, y, width, height);
    finishCommand(true);
}

void GraphCmdExecutor::newSceneCommand()
{
    LayerCommand command = readLayerCommand(false);
    if (!command.layerId)
        command.layerId = 0;
    // The old transition must end first, since beginCapture does nothing while a capture is held.
    // The capture then comes before the removal, so that the outgoing scene becomes the start
    // picture.
    endRunning();
    graphArea_->beginCapture();
    layers_->removeRange(FirstLayerId, LastLayerId, true);
    if (command.preset)
        applyPreset(command);
    createLayer(command);
    startTransition(command.effect, command.time, command.async);
}

void GraphCmdExecutor::clearCommand()
{
    // The script's effect numbers are shifted by 100 for this command, so effect 8 becomes code
    // 108.
    int effect = 0, time = 100;
    bool async = false;
    CommandParameters().integer(0, &effect).integer(1, &time).boolean(2, &async).read(*reader_);
    endRunning();
    graphArea_->beginCapture();
    layers_->removeRange(FirstLayerId, LastLayerId, true);
    // A negative effect runs none: the plane stays frozen for a later transition.
    startTransition(effect >= 0 ? effect + 100 : effect, time, async);
}

void GraphCmdExecutor::addLayerCommand()
{
    LayerCommand command = readLayerCommand(false);
    if (!command.layerId)
        command.layerId = highestLayerId() + 1;
    endRunning();
    graphArea_->beginCapture();
    // Done before createLayer replaces the layer with this id, so a record without a picture can
    // still take its preset from the old layer's picture.
    if (command.preset)
        applyPreset(command);
    createLayer(command);
    startTransition(command.effect, command.time, command.async);
}

void GraphCmdExecutor::removeLayerCommand()
{
    int effect = 0, id = -1, time = 100;
    bool async = false;
    CommandParameters()
        .integer(0, &effect)
        .integer(1, &id)
        .integer(2, &time)
        .boolean(3, &async)
        .read(*reader_);
    endRunning();
    graphArea_->beginCapture();
    // Without an id the highest script layer goes. If there is none the id stays -1, the range
    // test fails and the transition runs with nothing removed.
    if (id == -1)
        id = highestLayerId();
    if (id >= FirstLayerId && id <= LastLayerId)
        layers_->removeLayer(id, true);
    startTransition(effect, time, async);
}

void GraphCmdExecutor::changeLayerCommand()
{
    LayerCommand command = readLayerCommand(true);
    // Comes before the comparison, so that hasValues sees final coordinates and not offsets.
    if (command.layerId && command.preset)
        applyPreset(command);
    // True when an earlier command froze the plane and no transition has followed. Even a change
    // that alters nothing must then go on, as its effect may be the one that releases the plane.
    // During a running transition such a change finishes without disturbing it.
    const bool capturePending = graphArea_->isEffectOwner() && getState() == Idle;
    if (!command.force && !capturePending && (!command.layerId || hasValues(command))) {
        finishCommand(true);
        return;
    }
    endRunning();
    // Effect 0 on a free plane changes the layer directly. On a frozen one the capture is already
    // held, and the cut that follows shows all the changes gathered behind it.
    if (command.effect != 0)
        graphArea_->beginCapture();
    applyChange(command);
    startTransition(command.effect, command.time, command.async);
}

void GraphCmdExecutor::transitionCommand()
{
    int effect = 0, time = 100, rule = -1, softness = 0;
    bool async = false;
    CommandParameters()
        .integer(0, &effect)
        .integer(1, &time)
        .integer(2, &rule)
        .integer(3, &softness)
        .boolean(4, &async)
        .read(*reader_);
    // A rule picture without an effect selects the rule effect; a nonzero effect stays as given.
    if (effect == 0 && rule != -1)
        effect = ImageEffector::RuleEffect;
    endRunning();
    graphArea_->beginCapture();
    startTransition(effect, time, async, rule, softness);
}

void GraphCmdExecutor::waitCommand()
{
    bool skipNow = false;
    CommandParameters().boolean(0, &skipNow).read(*reader_);
    // The timer decides, not the plane: one that is frozen with no transition running gives
    // nothing to wait for.
    if (getState() == Idle) {
        finishCommand(true);
    } else if (skipNow) {
        endRunning();
        finishCommand(true);
    }
    // Otherwise the command finishes with the transition.
}

void GraphCmdExecutor::shakeCommand()
{
    // Effect 2 becomes code 202. When it is left out it stays -1, so the plane is captured but no
    // shake runs.
    int effect = -1, time = 100;
    bool async = false;
    CommandParameters().integer(0, &effect).integer(1, &time).boolean(2, &async).read(*reader_);
    endRunning();
    graphArea_->beginCapture();
    startTransition(effect >= 0 ? effect + 200 : effect, time, async);
}

void GraphCmdExecutor::presetCommand()
{
    int id = 0, preset = 0, xVariable = 0, yVariable = 0;
    bool hasId = false, hasPreset = false, hasX = false, hasY = false;
    CommandParameters()
        .integer(0, &id, &hasId)
        .integer(1, &preset, &hasPreset)
        .integer(2, &xVariable, &hasX)
        .integer(3, &yVariable, &hasY)
        .read(*reader_);
    // The variables are written even when no layer was found, and then receive the point as
    // constructed.
    PresetPosContainer::Point point;
    zolib2::AnimationTargetElement* layer = hasId && hasPreset ? imageOrColorLayer(id) : nullptr;
    if (layer)
        point = presets_->get(layer->getValue(Image), preset);
    if (hasX)
        variables_->setInt(xVariable, point.x);
    if (hasY)
        variables_->setInt(yVariable, point.y);
    finishCommand(true);
}

} // namespace qor
