/*
 * Turns resource records into playing sounds: openReader() picks a wave reader by the record's
 * format, createSoundBuffer() wraps it in a static or streaming buffer, and open() files the
 * result under a slot number that later calls use. Calls that touch a buffer look the slot up with
 * find() and then lock mutex_, which find() has released by then. Fades run in the fader, which
 * comes back through FaderTarget to set volumes and takes the same mutex_, so the fader is called
 * only while that lock is free.
 */
#include "engine/stage/AudioPlayerMixer.h"

#include "baselib/platform/GameFiles.h"
#include "baselib/sound/CompressedWavFileReader.h"
#include "baselib/sound/OggFileReader.h"
#include "baselib/sound/PlainWavFileReader.h"
#include "baselib/sound/SoundDevice.h"
#include "baselib/sound/StaticSoundBuffer.h"
#include "baselib/sound/StreamSoundBuffer.h"
#include "baselib/sound/WarFileReader.h"
#include "engine/script/XekReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace qor {

AudioPlayerMixer::AudioPlayerMixer(const std::string& baseDirectory)
    : baseDirectory_(baseDirectory), device_(std::make_shared<zolib2::SoundDevice>())
{
    device_->create();
    start(AudioFader::Ticks::Timer);
}

AudioPlayerMixer::AudioPlayerMixer(const std::string& baseDirectory,
                                   std::shared_ptr<zolib2::SoundDevice> device, AudioFader::Ticks ticks)
    : baseDirectory_(baseDirectory), device_(std::move(device))
{
    if (!device_)
        device_ = std::make_shared<zolib2::SoundDevice>();
    start(ticks);
}

void AudioPlayerMixer::start(AudioFader::Ticks ticks)
{
    fader_ = std::make_shared<AudioFader>(ticks);
    // Without a device fades have nothing to act on.
    if (!device_->isCreated())
        return;
    device_->setPrimaryFormat(2, 44100, 16);
    fader_->setTarget(&faderTarget_);
}

AudioPlayerMixer::~AudioPlayerMixer()
{
    // The fader's thread goes first: its ticks reach the slots.
    fader_.reset();
    // Taken only after the fader is gone: a tick locks mutex_ as well, so holding it while the
    // fader shuts down could leave each waiting for the other.
    std::lock_guard lock(mutex_);
    slots_.clear();
}

std::shared_ptr<zolib2::WaveReader> AudioPlayerMixer::openReader(const ResourceRecord* resource) const
{
    if (!resource || resource->type != "audio")
        return nullptr;
    // Names from the scenario stay inside the sound folder.
    auto path = [&](std::string_view name) -> std::optional<std::string> {
        return zolib2::platform::resolveGameFile(baseDirectory_, name);
    };
    const std::string& field = resource->fileField;
    if (resource->format == "file-wav") {
        std::optional<std::string> p = path(field);
        if (!p)
            return nullptr;
        // Both readers serve the same format name: the compressed one gets the file only if the
        // plain one refuses it.
        auto plain = std::make_shared<zolib2::PlainWavFileReader>();
        if (plain->open(p->c_str()))
            return plain;
        auto compressed = std::make_shared<zolib2::CompressedWavFileReader>();
        if (compressed->open(p->c_str()))
            return compressed;
        return nullptr;
    }
    if (resource->format == "file-ogg") {
        std::optional<std::string> p = path(field);
        auto ogg = std::make_shared<zolib2::OggFileReader>();
        if (p && ogg->open(p->c_str()))
            return ogg;
        return nullptr;
    }
    if (resource->format == "file-war") {
        // The archive's name, a 0 byte and the entry index (u32, little
        // endian).
        std::size_t nameLength = std::min(field.find('\0'), field.size());
        // The 0 byte and the index take 5 bytes. With no 0 byte nameLength is the whole field, so
        // this test refuses that case along with a cut-off index.
        if (field.size() < nameLength + 5)
            return nullptr;
        const auto* b = reinterpret_cast<const std::uint8_t*>(field.data() + nameLength + 1);
        // The top byte is shifted as unsigned, since 128 or more would not fit a shifted int.
        // Bytes 2, 1, 0, 0 give 2 + 256 = 258.
        auto index = static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24);
        std::optional<std::string> p = path(std::string_view(field).substr(0, nameLength));
        auto war = std::make_shared<zolib2::WarFileReader>();
        if (p && war->open(p->c_str(), index))
            return war;
        return nullptr;
    }
    return nullptr;
}

std::shared_ptr<zolib2::SoundBuffer>
AudioPlayerMixer::createSoundBuffer(const std::shared_ptr<zolib2::WaveReader>& reader)
{
    if (!device_->isCreated() || !reader)
        return nullptr;
    if (reader->preferStreaming()) {
        auto buffer = std::make_shared<zolib2::StreamSoundBuffer>();
        if (buffer->create(*device_, reader))
            return buffer;
        return nullptr;
    }
    auto buffer = std::make_shared<zolib2::StaticSoundBuffer>();
    if (buffer->create(*device_, reader))
        return buffer;
    return nullptr;
}

bool AudioPlayerMixer::probe(const ResourceRecord* resource, bool* endless)
{
    std::shared_ptr<zolib2::WaveReader> reader = openReader(resource);
    if (!reader || !endless)
        return false;
    *endless = reader->loopCount() == -1;
    return true;
}

int AudioPlayerMixer::open(const ResourceRecord* resource, bool* endless)
{
    std::shared_ptr<zolib2::WaveReader> reader = openReader(resource);
    if (!reader)
        return -1;
    auto sound = std::make_shared<Sound>();
    sound->inUse = true;
    sound->endless = reader->loopCount() == -1;
    // Null without a device or when the buffer cannot be made; the slot is handed out all the
    // same, so users of the buffer test for it.
    sound->buffer = createSoundBuffer(reader);
    if (endless)
        *endless = sound->endless;
    // Locked only now, so that opening the file does not hold up the fader's ticks.
    std::lock_guard lock(mutex_);
    // A closed slot's number is free again: nobody keeps it, and the list
    // stays as long as the most sounds open at once.
    auto freeSlot = std::find_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s->inUse; });
    // A fresh Sound replaces the old one, so a caller still holding the closed Sound cannot reach
    // the new buffer. With slots 0 to 2 and 1 closed, the new sound gets 1.
    if (freeSlot != slots_.end()) {
        *freeSlot = sound;
        return static_cast<int>(freeSlot - slots_.begin());
    }
    slots_.push_back(sound);
    return static_cast<int>(slots_.size() - 1);
}

// The lock ends on return and mutex_ is not recursive, so call this before locking. The shared
// pointer keeps the Sound alive afterwards; a closed slot is still found, with its buffer gone.
std::shared_ptr<AudioPlayerMixer::Sound> AudioPlayerMixer::find(int slot) const
{
    std::lock_guard lock(mutex_);
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size())
        return nullptr;
    return slots_[static_cast<std::size_t>(slot)];
}

int AudioPlayerMixer::getSlotCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(slots_.size());
}

void AudioPlayerMixer::removeFade(Sound& sound)
{
    if (fader_ && sound.faderEntry >= 0)
        fader_->remove(sound.faderEntry);
    sound.faderEntry = -1;
}

void AudioPlayerMixer::close(int slot)
{
    std::shared_ptr<Sound> sound = find(slot);
    if (!sound)
        return;
    // Comes before the slot is freed, or the old ramp could go on to change the next sound that
    // gets this number.
    removeFade(*sound);
    std::lock_guard lock(mutex_);
    sound->inUse = false;
    // Destroying it stops the sound and ends a streaming buffer's task.
    sound->buffer.reset();
}

void AudioPlayerMixer::play(int slot, bool* endless)
{
    std::shared_ptr<Sound> sound = find(slot);
    if (!sound)
        return;
    if (endless)
        *endless = sound->endless;
    std::lock_guard lock(mutex_);
    if (sound->buffer)
        sound->buffer->play();
}

void AudioPlayerMixer::stop(int slot)
{
    std::shared_ptr<Sound> sound = find(slot);
    if (!sound)
        return;
    removeFade(*sound);
    std::lock_guard lock(mutex_);
    if (sound->buffer)
        sound->buffer->stop();
}

void AudioPlayerMixer::setVolume(int slot, int volume)
{
    std::shared_ptr<Sound> sound = find(slot);
    if (!sound)
        return;
    // A ramp left running would overwrite this volume at its next step.
    removeFade(*sound);
    std::lock_guard lock(mutex_);
    applyVolume(*sound, volume);
}

void AudioPlayerMixer::FaderTarget::setVolume(int slot, int volume)
{
    std::shared_ptr<Sound> sound = player_.find(slot);
    if (!sound)
        return;
    std::lock_guard lock(player_.mutex_);
    applyVolume(*sound, volume);
}

// An unknown slot counts as silent, a slot with no buffer to ask as full volume.
int AudioPlayerMixer::getVolume(int slot)
{
    std::shared_ptr<Sound> sound = find(slot);
    if (!sound)
        return 0;
    std::lock_guard lock(mutex_);
    int hundredths = 0;
    if (sound->buffer && sound->buffer->getVolume(&hundredths))
        return fromHundredthsOfDecibel(hundredths);
    return FullVolume;
}

bool AudioPlayerMixer::isPlaying(int slot)
{
    std::shared_ptr<Sound> sound = find(slot);
    if (!sound)
        return false;
    std::lock_guard lock(mutex_);
    return sound->buffer && sound->buffer->isPlaying();
}

void AudioPlayerMixer::fadeVolume(int slot, int volume, int ms)
{
    if (ms < 1) {
        setVolume(slot, volume);
        return;
    }
    std::shared_ptr<Sound> sound = find(slot);
    if (!sound || !fader_)
        return;
    removeFade(*sound);
    // find() returns closed slots too, and a ramp must not start on one.
    if (!sound->inUse)
        return;
    sound->faderEntry = fader_->add(slot, std::clamp(volume, 0, FullVolume), ms);
    fader_->start(sound->faderEntry);
}

void AudioPlayerMixer::applyVolume(Sound& sound, int volume)
{
    if (sound.buffer)
        sound.buffer->setVolume(toHundredthsOfDecibel(volume));
}

int AudioPlayerMixer::toHundredthsOfDecibel(int volume)
{
    volume = std::clamp(volume, 0, FullVolume);
    // The logarithm of 0 is minus infinity, which no int can hold, so silence is handled apart.
    // 5000 gives 2000 * log10(0.5) = -602.06, cut to -602; 1 gives -8000.
    if (volume == 0)
        return -10000;
    return static_cast<int>(2000.0 * std::log10(volume / 10000.0));
}

// Truncates too: -602 gives 5000, and -10000 gives 0.1, cut to 0. The round trip is not exact:
// 9999 becomes 0 hundredths and returns as 10000.
int AudioPlayerMixer::fromHundredthsOfDecibel(int hundredths)
{
    return static_cast<int>(std::pow(10.0, hundredths * 0.0005) * 10000.0);
}

} // namespace qor
