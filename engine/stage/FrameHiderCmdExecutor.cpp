/*
 * Runs the script's commands for hiding frames and keeps the script's share of the state: whether
 * it wants the frames shown, whether the player may hide them, and which layers it added. Every
 * show or hide goes through change, which asks the hider and leaves the command waiting until the
 * hider notifies it. Deletions reported by the layer manager remove layers from the hider, so the
 * two lists stay in step. Reset and load use the same paths, without a transition.
 */
#include "engine/stage/FrameHiderCmdExecutor.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ExecSpeed.h"
#include "engine/script/UserCmd.h"
#include "engine/stage/FrameHider.h"
#include "engine/stage/LayerManager.h"
#include "engine/stage/ManagedLayer.h"

#include <algorithm>

namespace qor {

const FrameHiderCmdExecutor::Command FrameHiderCmdExecutor::commandTable[] = {
    {80, false, &FrameHiderCmdExecutor::setupCommand},
    {81, true, &FrameHiderCmdExecutor::showCommand},
    {82, true, &FrameHiderCmdExecutor::hideCommand},
    {0, false, nullptr},
};

FrameHiderCmdExecutor::FrameHiderCmdExecutor(FrameHider* hider, std::shared_ptr<UserCmd> hideCommand,
                                             ExecSpeed* execSpeed, LayerManager* layers)
    : hider_(hider), hideCommand_(std::move(hideCommand)), execSpeed_(execSpeed), layers_(layers)
{
    // From here on layerDeleted is called for deleted layers, which lets the hider drop their
    // components in time.
    layers_->addDeleteListener(this);
}

// Layers are added and removed while the parameters are read, but the two flags take effect after
// the loop. A layer named in the same command as a hide is thus already a frame when the hide
// starts, wherever it stands in the list.
void FrameHiderCmdExecutor::setupCommand()
{
    bool shown = shown_;
    bool shownGiven = false;
    bool allowed = userHideAllowed_;
    bool allowedGiven = false;
    // Layer ids may repeat and take effect in their order: walked by hand.
    for (int id = reader_->readParamId(); id != CodeReader::EndOfParams; id = reader_->readParamId()) {
        switch (id) {
        case 0:
            shown = reader_->readBool();
            shownGiven = true;
            break;
        case 1:
            allowed = reader_->readBool();
            allowedGiven = true;
            break;
        case 2:
            addLayer(reader_->readInt());
            break;
        case 3: {
            const int layerId = reader_->readInt();
            removeLayer(layerId, layers_->getLayerComponent(layerId));
            break;
        }
        default:
            // An unknown id still has a value, which must be read past to reach the next id.
            reader_->skipParamValue();
            break;
        }
    }
    if (allowedGiven)
        setUserHideAllowed(allowed);
    // Only a real change goes to the hider. Repeating the present state would add a second count
    // for the script, which one show could not undo.
    if (shownGiven && shown != shown_)
        change(shown, execSpeed_->isFast());
    else
        finishCommand(true);
}

void FrameHiderCmdExecutor::showCommand()
{
    if (!shown_)
        change(true, execSpeed_->isFast());
    else
        finishCommand(true);
}

void FrameHiderCmdExecutor::hideCommand()
{
    if (shown_)
        change(false, execSpeed_->isFast());
    else
        finishCommand(true);
}

// shown_ is what the script wants, not what is on the screen. Say the player has hidden the
// frames, count 1: a script hide makes it 2 and returns false, and a later script show takes it
// back to 1, leaving them hidden. In both cases the command finishes at once.
void FrameHiderCmdExecutor::change(bool show, bool immediate)
{
    shown_ = show;
    // Set before the call, because the hider may notify from inside it; a notification that found
    // waiting_ false would be dropped and the command would never finish.
    waiting_ = true;
    const bool changed = show ? hider_->show(this, immediate) : hider_->hide(this, immediate);
    // Unchanged: another caller's count holds the frames in that state, and
    // no notification comes.
    if (!changed)
        notified();
}

void FrameHiderCmdExecutor::onFramesHidden(FrameHider*)
{
    notified();
}

void FrameHiderCmdExecutor::onFramesShown(FrameHider*)
{
    notified();
}

void FrameHiderCmdExecutor::notified()
{
    // Lets one change finish the command once only; a further notification does nothing.
    if (!waiting_)
        return;
    waiting_ = false;
    finishCommand(true);
}

void FrameHiderCmdExecutor::skip()
{
    // The command is not finished here: completing the transition brings the notification, and
    // that finishes it.
    if (waiting_)
        hider_->skipTransition();
}

void FrameHiderCmdExecutor::abort()
{
    if (waiting_)
        hider_->skipTransition();
}

void FrameHiderCmdExecutor::addLayer(int id)
{
    zolib2::Component* component = layers_->getLayerComponent(id);
    // A missing layer is ignored. So is a component the hider already has, which keeps frames
    // added by others out of layerIds_ and thus out of reach of removeLayer.
    if (!component || !hider_->addFrame(component))
        return;
    if (std::find(layerIds_.begin(), layerIds_.end(), id) == layerIds_.end())
        layerIds_.push_back(id);
}

void FrameHiderCmdExecutor::removeLayer(int id, zolib2::Component* component)
{
    // Frames the script did not add (the message frame) stay.
    auto it = std::find(layerIds_.begin(), layerIds_.end(), id);
    if (!component || it == layerIds_.end())
        return;
    // The id leaves the list together with the frame, so a layer created later under the same id
    // is not taken for one already added.
    layerIds_.erase(it);
    hider_->removeFrame(component);
}

void FrameHiderCmdExecutor::layerDeleted(int id, ManagedLayer* layer)
{
    // The component is fetched from the layer being deleted, not looked up by id, and is used only
    // to take it out of the hider.
    removeLayer(id, layer ? layer->getComponent() : nullptr);
}

void FrameHiderCmdExecutor::setUserHideAllowed(bool allowed)
{
    userHideAllowed_ = allowed;
    // The flag is kept even without a command object, since it is saved with the game.
    if (hideCommand_)
        hideCommand_->setEnabled(allowed);
}

bool FrameHiderCmdExecutor::reset()
{
    // Takes back the script's own hide only; a hide by the player keeps its count.
    if (!shown_)
        change(true, true);
    setUserHideAllowed(true);
    // The layer manager's reset has normally deleted these layers already;
    // any left go from the hider too, so that it never keeps a frame this
    // executor no longer hears the deletion of.
    const std::vector<std::int32_t> ids = layerIds_;
    for (std::int32_t id : ids)
        removeLayer(id, layers_->getLayerComponent(id));
    layerIds_.clear();
    return true;
}

// Two flag bytes, the count, then the ids in the order added: with two layers that is 1 + 1 + 4 +
// 8 = 14 bytes.
void FrameHiderCmdExecutor::save(zolib2::OutputStream& out)
{
    out.writeByte(shown_ ? 1 : 0);
    out.writeByte(userHideAllowed_ ? 1 : 0);
    zolib2::writeInt32(out, static_cast<std::uint32_t>(layerIds_.size()));
    for (std::int32_t id : layerIds_)
        zolib2::writeInt32(out, static_cast<std::uint32_t>(id));
}

bool FrameHiderCmdExecutor::load(zolib2::InputStream& in)
{
    const int shown = in.readByte();
    const int allowed = in.readByte();
    std::uint32_t count = 0;
    // The flags must be exactly 0 or 1; a negative result from readByte is refused too.
    if (shown < 0 || shown > 1 || allowed < 0 || allowed > 1 || !zolib2::readInt32(in, &count))
        return false;
    // Read whole before anything changes; the ids are taken one by one, so
    // a count beyond the record fails at its end without a large allocation.
    std::vector<std::int32_t> ids;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        if (!zolib2::readInt32(in, &id))
            return false;
        ids.push_back(static_cast<std::int32_t>(id));
    }
    // Compared with the present state first, so that loading a hidden state over a hidden one
    // doesn't count the script twice.
    if ((shown != 0) != shown_)
        change(shown != 0, true);
    setUserHideAllowed(allowed != 0);
    // addLayer looks each id up in the layer manager and passes over those without a component, so
    // the layers must be in place before this runs.
    for (std::int32_t id : ids)
        addLayer(id);
    return true;
}

} // namespace qor
