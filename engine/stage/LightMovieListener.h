// Hears that the movie of the movie command stopped, at its end or because
// the player stopped it; the event arrives as a posted message.
#pragma once

#include "baselib/loop/MessageListener.h"

#include <cstdint>

namespace qor {

struct LightMovieEvent {
    std::int32_t value = 0; // always 0
};

class LightMovieListener : public zolib2::MessageListener {
public:
    virtual void movieStopped(const LightMovieEvent& event) = 0;
};

} // namespace qor
