/*
 * Keeps two flags and posts an event to the listeners for each real change; a call that changes
 * nothing posts nothing. Fast-forward can be on only while it is allowed, and reset and load keep
 * to that by going through the two setters.
 */
#include "engine/script/ExecSpeed.h"

#include "baselib/loop/TemplateEventMessage.h"
#include "baselib/stream/InputStream.h"
#include "baselib/stream/OutputStream.h"

#include <algorithm>

namespace qor {

void ExecSpeed::setFast(bool on)
{
    if (!allowed_ || fast_ == on)
        return;
    fast_ = on;
    post(ExecSpeedEvent::FastChanged);
}

void ExecSpeed::setAllowed(bool on)
{
    if (allowed_ == on)
        return;
    // Has to run before allowed_ drops: setFast ignores calls while forbidden, so in the other
    // order fast_ would stay on.
    if (fast_)
        setFast(false);
    allowed_ = on;
    post(ExecSpeedEvent::AllowedChanged);
}

void ExecSpeed::addListener(ExecSpeedListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ExecSpeed::removeListener(ExecSpeedListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

bool ExecSpeed::reset()
{
    setFast(false);
    setAllowed(true);
    return true;
}

void ExecSpeed::save(zolib2::OutputStream& out)
{
    out.writeByte(allowed_ ? 1 : 0);
}

bool ExecSpeed::load(zolib2::InputStream& in)
{
    int allowed = in.readByte();
    // A negative value fails the load before either flag is touched.
    if (allowed < 0)
        return false;
    setAllowed(allowed != 0);
    setFast(false);
    return true;
}

void ExecSpeed::post(ExecSpeedEvent::Kind kind)
{
    const ExecSpeedEvent event{this, kind, static_cast<std::uint8_t>(fast_),
                               static_cast<std::uint8_t>(allowed_)};
    zolib2::postTemplateEvent(listeners_, event,
                              kind == ExecSpeedEvent::FastChanged ? &ExecSpeedListener::fastChanged
                                                                  : &ExecSpeedListener::allowedChanged);
}

} // namespace qor
