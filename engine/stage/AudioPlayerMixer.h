// The audio player over the system's sound device and mixer: resources of
// type "audio" ("file-wav", "file-ogg", "file-war") are opened through the
// wave readers into static or streaming sound buffers, and the linear
// volumes of the interface become hundredths of a decibel.
#pragma once

#include "engine/stage/AudioFader.h"
#include "engine/stage/AudioPlayer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zolib2 {
class SoundBuffer;
class SoundDevice;
class WaveReader;
} // namespace zolib2

namespace qor {

class AudioPlayerMixer : public AudioPlayer {
public:
    // Opens the platform's output. Without one every resource that can be
    // read still gets a slot, which plays nothing.
    explicit AudioPlayerMixer(const std::string& baseDirectory);
    // Plays into the given device (a manual one in tests); the fader is
    // stepped by its timer or by hand.
    AudioPlayerMixer(const std::string& baseDirectory, std::shared_ptr<zolib2::SoundDevice> device,
                     AudioFader::Ticks ticks);
    ~AudioPlayerMixer() override;
    AudioPlayerMixer(const AudioPlayerMixer&) = delete;
    AudioPlayerMixer& operator=(const AudioPlayerMixer&) = delete;

    bool probe(const ResourceRecord* resource, bool* endless) override;
    int open(const ResourceRecord* resource, bool* endless) override;
    void close(int slot) override;
    void play(int slot, bool* endless) override;
    void stop(int slot) override;
    void setVolume(int slot, int volume) override;
    int getVolume(int slot) override;
    bool isPlaying(int slot) override;
    void fadeVolume(int slot, int volume, int ms) override;

    // Null when the device could not be made.
    AudioFader* getFader() const { return fader_.get(); }
    const std::shared_ptr<zolib2::SoundDevice>& getDevice() const { return device_; }
    int getSlotCount() const;

    // The reader of a resource record; null when it names nothing readable.
    std::shared_ptr<zolib2::WaveReader> openReader(const ResourceRecord* resource) const;

    // The linear volume in hundredths of a decibel: 0 is -10000, others
    // 2000 log10(v / 10000), truncated.
    static int toHundredthsOfDecibel(int volume);
    static int fromHundredthsOfDecibel(int hundredths);

private:
    struct Sound {
        bool inUse = false;
        bool endless = false;
        std::shared_ptr<zolib2::SoundBuffer> buffer;
        int faderEntry = -1;
    };
    // The fader sets volumes without dropping its own ramp.
    class FaderTarget : public AudioFaderTarget {
    public:
        explicit FaderTarget(AudioPlayerMixer& player) : player_(player) {}
        void setVolume(int slot, int volume) override;
        int getVolume(int slot) override { return player_.getVolume(slot); }

    private:
        AudioPlayerMixer& player_;
    };

    void start(AudioFader::Ticks ticks);
    std::shared_ptr<Sound> find(int slot) const;
    // Drops the slot's ramp; never under the player's lock (lock order).
    void removeFade(Sound& sound);
    std::shared_ptr<zolib2::SoundBuffer> createSoundBuffer(const std::shared_ptr<zolib2::WaveReader>& reader);
    static void applyVolume(Sound& sound, int volume);

    std::string baseDirectory_;
    std::shared_ptr<zolib2::SoundDevice> device_;
    std::vector<std::shared_ptr<Sound>> slots_;
    // Guards the slot list and the buffers against the fader's thread.
    mutable std::mutex mutex_;
    FaderTarget faderTarget_{*this};
    std::shared_ptr<AudioFader> fader_;
};

} // namespace qor
