// A playing sound as the audio player sees it: a static or a streaming
// buffer in the sound device's mixer. Volumes are in hundredths of a
// decibel, 0 full level and -10000 silence.
#pragma once

#include "baselib/platform/SoundMixer.h"
#include "baselib/sound/WaveReader.h"

namespace zolib2 {

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    // From the beginning.
    virtual bool play() = 0;
    virtual bool stop() = 0;
    virtual bool isPlaying() = 0;
    virtual bool setVolume(int hundredthsOfDecibel) = 0;
    virtual bool getVolume(int* out) = 0;
};

// The mixer's form of a reader's format; false for one it cannot play (not
// 8 or 16 bits, more than two channels, a block align that does not match).
bool mixerFormatOf(const PcmWaveFormat& format, platform::PcmFormat* out);

} // namespace zolib2
