// The sound card: the default output device opened through SDL with 16-bit
// frames, drained by a callback that mixes a SoundMixer into it.
#pragma once

#include "baselib/platform/SoundMixer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zolib2::platform {

// Starts the audio subsystem once per process and stops it once at exit. A
// failure gives false and the next call tries again.
bool initializeAudioOnce();

class AudioOutput {
public:
    // Null when there is no device; error then says why.
    static std::unique_ptr<AudioOutput> open(std::shared_ptr<SoundMixer> mixer, std::uint32_t rate,
                                             std::uint16_t channels, std::string* error);
    // Stops the callback before the mixer can go.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    std::uint32_t getRate() const { return rate_; }
    std::uint16_t getChannels() const { return channels_; }

private:
    AudioOutput() = default;
    static void callback(void* self, std::uint8_t* stream, int length);

    std::shared_ptr<SoundMixer> mixer_;
    std::uint32_t device_ = 0;
    std::uint32_t rate_ = 0;
    std::uint16_t channels_ = 0;
};

} // namespace zolib2::platform
