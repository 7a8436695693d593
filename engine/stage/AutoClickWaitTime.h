// How long auto-click waits after a page of text, as the "AutoClickWait"
// setting item tells it beside its setting operations: the settings
// screen's preview waits as long before it starts again.
#pragma once

namespace qor {

class AutoClickWaitTime {
public:
    virtual ~AutoClickWaitTime() = default;
    // Milliseconds after `chars` new characters on `lines` lines, before
    // any wait for a voice.
    virtual int getWaitTime(int chars, int lines) const = 0;
};

} // namespace qor
