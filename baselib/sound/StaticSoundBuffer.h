// A short sound decoded once, whole, into one mixer buffer: it plays once,
// or the whole sample forever when the reader loops forever. Loop points
// and counted loops are left to streaming buffers.
#pragma once

#include "baselib/sound/SoundBuffer.h"
#include "baselib/sound/SoundDevice.h"

#include <memory>

namespace zolib2 {

class StaticSoundBuffer : public SoundBuffer {
public:
    StaticSoundBuffer() = default;
    ~StaticSoundBuffer() override;

    // Decodes the whole sound; false without a device, for a format the
    // mixer cannot play, or when the reader gives nothing.
    bool create(SoundDevice& device, const std::shared_ptr<WaveReader>& reader);

    bool play() override;
    bool stop() override;
    bool isPlaying() override;
    bool setVolume(int hundredthsOfDecibel) override;
    bool getVolume(int* out) override;

private:
    std::unique_ptr<platform::MixerBuffer> buffer_;
    bool loop_ = false;
};

} // namespace zolib2
