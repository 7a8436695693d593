/*
 * Keeps a nesting count and posts an event to the listeners when it leaves 0 or comes back to 0.
 */
#include "engine/script/PauseState.h"

#include "baselib/loop/TemplateEventMessage.h"

#include <algorithm>

namespace qor {

void PauseState::pause()
{
    if (count_++ == 0)
        post(PauseEvent::Paused);
}

void PauseState::resume()
{
    if (count_ == 0)
        return;
    // After two pauses the first resume takes the count from 2 to 1 and posts nothing; the second
    // reaches 0.
    if (--count_ == 0)
        post(PauseEvent::Resumed);
}

void PauseState::addListener(PauseListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void PauseState::removeListener(PauseListener* listener)
{
    // Removing a listener that is not in the list changes nothing.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void PauseState::post(PauseEvent::Kind kind)
{
    zolib2::postTemplateEvent(listeners_, PauseEvent{this, kind},
                              kind == PauseEvent::Paused ? &PauseListener::paused : &PauseListener::resumed);
}

} // namespace qor
