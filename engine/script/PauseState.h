// The engine's pause: game screens, message boxes and frame hiding hold the
// script while they are open. Pauses nest; only the first pause and the
// last resume reach the listeners, as posted messages.
#pragma once

#include "engine/script/PauseListener.h"

#include <vector>

namespace qor {

class PauseState {
public:
    PauseState() = default;
    virtual ~PauseState() = default;
    PauseState(const PauseState&) = delete;
    PauseState& operator=(const PauseState&) = delete;

    void pause();
    // A resume without a pause is ignored, so an unbalanced caller cannot
    // leave the count below zero and swallow the next pause.
    void resume();

    // Appended unless null or present.
    void addListener(PauseListener* listener);
    void removeListener(PauseListener* listener);

    int getCount() const { return count_; }
    bool isPaused() const { return count_ > 0; }

private:
    void post(PauseEvent::Kind kind);

    int count_ = 0;
    std::vector<PauseListener*> listeners_;
};

} // namespace qor
