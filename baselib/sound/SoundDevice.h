// The sound output: the platform's output device and the mixer that every
// sound buffer plays into. Empty until create succeeds; without a device the
// game runs silent.
#pragma once

#include "baselib/platform/SoundMixer.h"

#include <cstdint>
#include <memory>

namespace zolib2 {

namespace platform {
class AudioOutput;
}

class SoundDevice {
public:
    static constexpr std::uint32_t DefaultRate = 44100;
    static constexpr std::uint16_t DefaultChannels = 2;

    SoundDevice();
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the default output (44.1 kHz, 16-bit stereo until the primary
    // format says otherwise). False, with one warning per process on
    // stderr, when there is none; the device then stays empty.
    bool create();
    // A device with no output, whose mixer the caller drains with mix
    // (tests, benchmarks); periodFrames is the most one mix call takes.
    bool createManual(std::uint32_t periodFrames = 1024);
    bool isCreated() const { return mixer_ != nullptr; }

    // The output exists once the device does.
    bool createPrimaryBuffer() const { return isCreated(); }
    // 16 bits, 1 or 2 channels; reopens the output at that format. False
    // without a device or for a format the mixer cannot make.
    bool setPrimaryFormat(int channels, int samplesPerSecond, int bitsPerSample);

    // Null while empty.
    platform::SoundMixer* getMixer() const { return mixer_.get(); }
    // Mixes the next frames of a manual device (interleaved, the primary
    // format's channels).
    void mix(std::int16_t* out, std::uint32_t frames);

private:
    std::shared_ptr<platform::SoundMixer> mixer_;
    std::unique_ptr<platform::AudioOutput> output_;
};

} // namespace zolib2
