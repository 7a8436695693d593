// Whose volumes the audio fader ramps; called from the fader's thread.
#pragma once

namespace qor {

class AudioFaderTarget {
public:
    virtual ~AudioFaderTarget() = default;
    virtual void setVolume(int slot, int volume) = 0;
    virtual int getVolume(int slot) = 0;
};

} // namespace qor
