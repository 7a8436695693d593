/*
 * Opens the default playback device for signed 16-bit samples and lets SDL pull the sound from a
 * SoundMixer. open needs the audio subsystem, which initializeAudioOnce starts. It tells the mixer
 * the format and buffer size before it unpauses the device; from then on callback runs on SDL's
 * audio thread.
 */
#include "baselib/platform/AudioOutput.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>

namespace zolib2::platform {
namespace {

bool audioReady = false;

void shutDownAudio()
{
    if (audioReady) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioReady = false;
    }
}

} // namespace

bool initializeAudioOnce()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (audioReady)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    audioReady = true;
    static bool exitHook = false;
    if (!exitHook) {
        exitHook = true;
        std::atexit(shutDownAudio);
    }
    return true;
}

std::unique_ptr<AudioOutput> AudioOutput::open(std::shared_ptr<SoundMixer> mixer, std::uint32_t rate,
                                               std::uint16_t channels, std::string* error)
{
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    output->mixer_ = std::move(mixer);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    // About 23 ms at 44.1 kHz: short enough for volume changes to be heard
    // at once, long enough not to starve on a busy machine.
    want.samples = 1024;
    want.callback = callback;
    // SDL keeps this raw pointer; moving the unique_ptr later does not change the object's
    // address.
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    output->device_ = device;
    output->rate_ = rate;
    output->channels_ = channels;
    output->mixer_->setOutputFormat(rate, channels);
    output->mixer_->setPeriodFrames(have.samples);
    // SDL opens devices paused, so the callback cannot run before this call. Earlier it could find
    // channels_ still 0 and divide by zero.
    SDL_PauseAudioDevice(device, 0);
    return output;
}

// An output whose open failed still has device_ 0 and closes nothing.
AudioOutput::~AudioOutput()
{
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(self);
    // length counts bytes: with two channels a frame takes 4, so 4096 bytes are 1024 frames.
    auto frames = static_cast<std::uint32_t>(length) / (2u * output->channels_);
    output->mixer_->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

} // namespace zolib2::platform
