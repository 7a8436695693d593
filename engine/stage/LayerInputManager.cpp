/*
 * Turns mouse and key events into calls of script subroutines. waitForInput attaches the listeners
 * and holds the script in Waiting. An event with a registered target makes processQueues call the
 * subroutine, enter HandlerRunning and release the held command. Events arriving meanwhile queue
 * up until endHandler returns from the subroutine, then either waits again or stops listening.
 * Registrations live until they are removed, or until a stop, an abort or a reset forgets them.
 */
#include "engine/stage/LayerInputManager.h"

#include "baselib/ui/InputableComponent.h"
#include "engine/script/CodeReader.h"
#include "engine/script/Decoder.h"
#include "engine/script/VariableManager.h"
#include "engine/stage/LayerManager.h"

#include <algorithm>
#include <cstdio>

namespace qor {

LayerInputManager::LayerInputManager(LayerManager* layers, zolib2::InputableComponent* stageArea,
                                     VariableManager* variables)
    : layers_(layers), stageArea_(stageArea), variables_(variables)
{
}

LayerInputManager::~LayerInputManager()
{
    // No component may keep this manager as its listener.
    if (state_ != Idle || !listenedLayers_.empty())
        endListening();
}

void LayerInputManager::registerLayer(const LayerRegistration& registration)
{
    // Replaces an earlier registration, so a layer has at most one and targetOf need not choose.
    unregisterLayer(registration.layerId);
    layerRegistrations_.push_back(registration);
}

void LayerInputManager::registerKey(const KeyRegistration& registration)
{
    unregisterKey(registration.code);
    keyRegistrations_.push_back(registration);
}

void LayerInputManager::unregisterLayer(int layerId)
{
    std::erase_if(layerRegistrations_,
                  [layerId](const LayerRegistration& r) { return r.layerId == layerId; });
}

void LayerInputManager::unregisterKey(int code)
{
    std::erase_if(keyRegistrations_, [code](const KeyRegistration& r) { return r.code == code; });
}

void LayerInputManager::unregisterAll()
{
    layerRegistrations_.clear();
    keyRegistrations_.clear();
}

void LayerInputManager::waitForInput(std::optional<int> resultVariable, CodeReader* reader, Decoder* decoder)
{
    // Stored before the state check, so a wait inside a subroutine still changes which variable
    // later events are reported in.
    resultVariable_ = resultVariable;
    if (state_ != Idle) {
        std::fprintf(stderr, "velto: script command 194 waits for layer input inside the subroutine of "
                             "an earlier wait; it goes on at once\n");
        decoder->finishCommand(true);
        return;
    }
    reader_ = reader;
    decoder_ = decoder;
    state_ = Waiting;
    // Events left from an earlier wait must not fire in this one.
    kinds_.clear();
    mouseEvents_.clear();
    keyEvents_.clear();
    startListening();
}

void LayerInputManager::endHandler(bool stop, CodeReader* reader, Decoder* decoder)
{
    if (state_ != HandlerRunning) {
        decoder->finishCommand(true);
        return;
    }
    // The return comes before the choice between stopping and waiting, so that the next event's
    // call does not start from inside the finished subroutine.
    if (!reader->returnFromCall()) {
        decoder->finishCommand(false);
        return;
    }
    if (stop) {
        // endListening reads the registrations to find the layers to detach, so it has to run
        // before they are forgotten.
        endListening();
        forgetRegistrations();
        decoder->finishCommand(true);
        return;
    }
    // The ending command now takes the place of the original wait: its decoder is kept unfinished
    // until the next event. An event queued during the subroutine may fire straight away.
    reader_ = reader;
    decoder_ = decoder;
    state_ = Waiting;
    processQueues();
}

void LayerInputManager::pause()
{
    // A running subroutine is not affected. While Paused, new events are not queued at all.
    if (state_ == Waiting)
        state_ = Paused;
}

void LayerInputManager::resume()
{
    if (state_ != Paused)
        return;
    state_ = Waiting;
    processQueues();
}

void LayerInputManager::abort()
{
    if (state_ == Idle)
        return;
    // Taken first because endListening clears decoder_. It is null while a subroutine runs, since
    // the wait was finished when the subroutine started.
    Decoder* decoder = decoder_;
    endListening();
    forgetRegistrations();
    if (decoder)
        decoder->finishCommand(true);
}

bool LayerInputManager::reset()
{
    if (state_ == HandlerRunning)
        endListening();
    forgetRegistrations();
    return true;
}

void LayerInputManager::mouseEntered(const zolib2::MouseEvent& event)
{
    queueMouseEvent(event);
}

void LayerInputManager::mouseExited(const zolib2::MouseEvent& event)
{
    queueMouseEvent(event);
}

void LayerInputManager::mousePressed(const zolib2::MouseEvent& event)
{
    queueMouseEvent(event);
}

void LayerInputManager::mouseReleased(const zolib2::MouseEvent& event)
{
    queueMouseEvent(event);
}

void LayerInputManager::keyPressed(const zolib2::KeyEvent& event)
{
    queueKeyEvent(event);
}

void LayerInputManager::keyReleased(const zolib2::KeyEvent& event)
{
    queueKeyEvent(event);
}

void LayerInputManager::queueMouseEvent(const zolib2::MouseEvent& event)
{
    if (state_ != Waiting && state_ != HandlerRunning)
        return;
    MouseRecord record;
    record.kind = event.kind;
    int layerId = 0;
    // The layer is looked up when the event arrives, so the record does not depend on the
    // component still being there when its turn comes. A source that is no layer leaves the id
    // empty, and the event finds no target.
    if (layers_->findIdByComponent(event.source, &layerId))
        record.layerId = layerId;
    // kinds_ keeps the order across the two queues: press, key, release is stored as Mouse, Key,
    // Mouse. Each entry must have its record in the matching queue.
    kinds_.push_back(Mouse);
    mouseEvents_.push_back(record);
    processQueues();
}

void LayerInputManager::queueKeyEvent(const zolib2::KeyEvent& event)
{
    if (state_ != Waiting && state_ != HandlerRunning)
        return;
    kinds_.push_back(Key);
    keyEvents_.push_back(KeyRecord{event.kind, event.code});
    processQueues();
}

// Registrations are consulted when the event is processed, so a layer unregistered by a subroutine
// no longer reacts to events already queued.
int LayerInputManager::targetOf(const MouseRecord& record) const
{
    if (!record.layerId)
        return NoTarget;
    auto it = std::find_if(layerRegistrations_.begin(), layerRegistrations_.end(),
                           [&record](const LayerRegistration& r) { return r.layerId == *record.layerId; });
    if (it == layerRegistrations_.end())
        return NoTarget;
    switch (record.kind) {
    case zolib2::MouseEvent::Entered:
        return it->enterTarget;
    case zolib2::MouseEvent::Exited:
        return it->exitTarget;
    case zolib2::MouseEvent::Pressed:
        return it->pressTarget;
    case zolib2::MouseEvent::Released:
        return it->releaseTarget;
    default:
        return NoTarget;
    }
}

int LayerInputManager::targetOf(const KeyRecord& record) const
{
    auto it = std::find_if(keyRegistrations_.begin(), keyRegistrations_.end(),
                           [&record](const KeyRegistration& r) { return r.code == record.code; });
    if (it == keyRegistrations_.end())
        return NoTarget;
    return record.kind == zolib2::KeyEvent::Pressed    ? it->pressTarget
           : record.kind == zolib2::KeyEvent::Released ? it->releaseTarget
                                                       : NoTarget;
}

void LayerInputManager::processQueues()
{
    // The state is tested on every pass: once a subroutine has started, the rest stays queued.
    // Events without a target are used up here without waking the script.
    while (state_ == Waiting && !kinds_.empty()) {
        const int kind = kinds_.front();
        kinds_.pop_front();
        int target = NoTarget, fired = 0;
        if (kind == Mouse && !mouseEvents_.empty()) {
            const MouseRecord record = mouseEvents_.front();
            mouseEvents_.pop_front();
            target = targetOf(record);
            fired = record.layerId.value_or(0);
        } else if (kind == Key && !keyEvents_.empty()) {
            const KeyRecord record = keyEvents_.front();
            keyEvents_.pop_front();
            target = targetOf(record);
            fired = record.code;
        }
        if (target == NoTarget)
            continue;
        // If layer 7 is registered with press target 1200, a press on it sends the reader to 1200
        // and puts 7 in the result variable; for a key it is the key's code. The variable is
        // written only after the call succeeds, so a dropped event leaves it unchanged.
        if (!reader_->call(static_cast<std::uint32_t>(target))) {
            std::fprintf(stderr,
                         "velto: layer input: subroutine %d lies outside the code; the event is dropped\n",
                         target);
            continue;
        }
        if (resultVariable_)
            variables_->setInt(*resultVariable_, fired);
        // Set before the command is finished, so that script commands run from within that call
        // already find the subroutine running.
        state_ = HandlerRunning;
        finishWaitingCommand();
    }
}

void LayerInputManager::startListening()
{
    for (const LayerRegistration& registration : layerRegistrations_) {
        auto* component =
            dynamic_cast<zolib2::InputableComponent*>(layers_->getLayerComponent(registration.layerId));
        // A missing layer, or one whose component takes no input, is passed over; its registration
        // remains.
        if (!component)
            continue;
        // Both flags are needed because new image and colour layers start with the mouse disabled
        // and transparent.
        component->setMouseEnabled(true);
        component->setMouseTransparent(false);
        component->addMouseListener(this);
        if (std::find(listenedLayers_.begin(), listenedLayers_.end(), registration.layerId) ==
            listenedLayers_.end())
            listenedLayers_.push_back(registration.layerId);
    }
    if (stageArea_)
        stageArea_->addKeyListener(this);
}

void LayerInputManager::endListening()
{
    state_ = Idle;
    reader_ = nullptr;
    decoder_ = nullptr;
    // Listened layers are joined with the registered ones, without duplicates: a layer
    // unregistered during a subroutine is no longer in the registrations but still has this
    // listener.
    std::vector<int> ids = listenedLayers_;
    for (const LayerRegistration& registration : layerRegistrations_)
        if (std::find(ids.begin(), ids.end(), registration.layerId) == ids.end())
            ids.push_back(registration.layerId);
    listenedLayers_.clear();
    // Back to what new image and colour layers start with.
    for (int id : ids) {
        // A layer removed in the meantime has no component left and needs no detaching.
        if (auto* component = dynamic_cast<zolib2::InputableComponent*>(layers_->getLayerComponent(id))) {
            component->removeMouseListener(this);
            component->setMouseTransparent(true);
            component->setMouseEnabled(false);
        }
    }
    if (stageArea_)
        stageArea_->removeKeyListener(this);
    kinds_.clear();
    mouseEvents_.clear();
    keyEvents_.clear();
}

void LayerInputManager::forgetRegistrations()
{
    unregisterAll();
    resultVariable_.reset();
}

void LayerInputManager::finishWaitingCommand()
{
    Decoder* decoder = decoder_;
    // Cleared before the call, not after: finishing may run the script on to the end of the
    // subroutine, where endHandler stores a new decoder that must not be wiped.
    decoder_ = nullptr;
    if (decoder)
        decoder->finishCommand(true);
}

} // namespace qor
