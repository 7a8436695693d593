/*
 * Owns the mixer and, for a real device, the output that drains it. Having a mixer is what counts
 * as created, so create stores it only once the output has opened. A manual device has a mixer but
 * no output, and its caller pulls the sound through mix instead.
 */
#include "baselib/sound/SoundDevice.h"

#include "baselib/platform/AudioOutput.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace zolib2 {
namespace {

void warnSilent(const std::string& why)
{
    // The exchange lets exactly one caller print, even when several threads fail at once.
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        std::fprintf(stderr, "sound: no audio device (%s); the game runs silent\n", why.c_str());
}

} // namespace

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice()
{
    // The output's callback goes first; buffers may outlive the device and
    // keep the mixer.
    output_.reset();
}

bool SoundDevice::create()
{
    if (isCreated())
        return true;
    if (!platform::initializeAudioOnce()) {
        warnSilent("the audio subsystem did not start");
        return false;
    }
    auto mixer = platform::SoundMixer::create(DefaultRate, DefaultChannels, 1024);
    std::string error;
    output_ = platform::AudioOutput::open(mixer, DefaultRate, DefaultChannels, &error);
    if (!output_) {
        warnSilent(error);
        return false;
    }
    mixer_ = std::move(mixer);
    return true;
}

bool SoundDevice::createManual(std::uint32_t periodFrames)
{
    // Unlike create, this refuses a device that already exists, since that one may have an output
    // attached.
    if (isCreated())
        return false;
    mixer_ = platform::SoundMixer::create(DefaultRate, DefaultChannels, periodFrames);
    return true;
}

bool SoundDevice::setPrimaryFormat(int channels, int samplesPerSecond, int bitsPerSample)
{
    if (!createPrimaryBuffer() || bitsPerSample != 16 || (channels != 1 && channels != 2) ||
        samplesPerSecond < 8000 || samplesPerSecond > 192000)
        return false;
    auto rate = static_cast<std::uint32_t>(samplesPerSecond);
    auto count = static_cast<std::uint16_t>(channels);
    // Without an output there is nothing to reopen, so the mixer alone changes its format.
    if (!output_) {
        mixer_->setOutputFormat(rate, count);
        return true;
    }
    // Reopening is skipped when the format already matches, which spares a gap in the sound.
    if (output_->getRate() == rate && output_->getChannels() == count)
        return true;
    // The old output is closed before the new one opens, so the two never drain the mixer at the
    // same time.
    output_.reset();
    std::string error;
    output_ = platform::AudioOutput::open(mixer_, rate, count, &error);
    if (!output_) {
        // Back to the format that worked.
        output_ =
            platform::AudioOutput::open(mixer_, mixer_->getOutputRate(), mixer_->getOutputChannels(), &error);
        return false;
    }
    return true;
}

void SoundDevice::mix(std::int16_t* out, std::uint32_t frames)
{
    if (mixer_)
        mixer_->mix(out, frames);
}

} // namespace zolib2
