// The software mixer behind the sound device: buffers of PCM bytes in their
// own format (8 or 16 bits, mono or stereo, any rate), each with a play
// cursor, a volume in hundredths of a decibel and notification positions,
// mixed and resampled into 16-bit output frames. The output thread calls
// mix; tests and benchmarks may call it by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zolib2::platform {

struct PcmFormat {
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint16_t bitsPerSample = 0;

    std::uint32_t blockAlign() const { return std::uint32_t{channels} * bitsPerSample / 8; }
};

class SoundMixer;

// One buffer. Every operation may come from any thread; the mixer's lock
// guards them all.
class MixerBuffer {
public:
    // Silent at full volume; size is a whole number of frames.
    ~MixerBuffer();
    MixerBuffer(const MixerBuffer&) = delete;
    MixerBuffer& operator=(const MixerBuffer&) = delete;

    std::uint32_t getSize() const { return size_; }
    const PcmFormat& getFormat() const { return format_; }

    // Copies count bytes in at offset, wrapping at the end. False when the
    // region is larger than the buffer or starts outside it.
    bool write(std::uint32_t offset, const void* bytes, std::uint32_t count);
    // Plays from the current position; a looping buffer wraps, any other
    // stops at its end with the position back at 0.
    void play(bool looping);
    void stop();
    bool isPlaying() const;
    // False outside the buffer; snapped down to a whole frame.
    bool setCurrentPosition(std::uint32_t offset);
    // play: the next byte to be mixed. write: the first byte the mixer will
    // not touch during its next period; a writer keeps out of [play, write).
    void getCurrentPosition(std::uint32_t* play, std::uint32_t* write) const;
    // -10000 (silence) to 0 (full level); other values are refused.
    bool setVolume(int hundredthsOfDecibel);
    int getVolume() const;
    // notify is called, on the mixing thread and under the mixer's lock,
    // whenever playback moves past one of the offsets; it must only signal.
    // Offsets outside the buffer are refused.
    bool setNotificationPositions(std::vector<std::uint32_t> offsets, std::function<void()> notify);

private:
    friend class SoundMixer;
    MixerBuffer(std::shared_ptr<SoundMixer> mixer, const PcmFormat& format, std::uint32_t size);

    // Under the mixer's lock.
    void mixInto(std::int32_t* accumulator, std::uint32_t frames);
    void notifyCrossed(std::uint64_t fromFrame, std::uint64_t advanced);

    std::shared_ptr<SoundMixer> mixer_;
    const PcmFormat format_;
    const std::uint32_t size_;
    const std::uint32_t frameCount_;
    std::vector<std::uint8_t> data_;
    bool playing_ = false;
    bool looping_ = false;
    // Frames, 32.32 fixed point.
    std::uint64_t position_ = 0;
    int volume_ = 0;
    // Q16 linear gain of volume_.
    std::int32_t gain_ = 1 << 16;
    std::vector<std::uint32_t> notifyOffsets_;
    std::function<void()> notify_;
};

class SoundMixer : public std::enable_shared_from_this<SoundMixer> {
public:
    static constexpr std::uint32_t MinRate = 100;
    static constexpr std::uint32_t MaxRate = 200000;

    // Output of 16-bit frames at outputRate with 1 or 2 channels; the
    // output thread mixes periodFrames at a time.
    static std::shared_ptr<SoundMixer> create(std::uint32_t outputRate, std::uint16_t outputChannels,
                                              std::uint32_t periodFrames);

    // 8 or 16 bits, 1 or 2 channels, MinRate to MaxRate, at least one frame.
    static bool supports(const PcmFormat& format);
    // Null for a format or size the mixer does not take.
    std::unique_ptr<MixerBuffer> createBuffer(const PcmFormat& format, std::uint32_t size);

    void setOutputFormat(std::uint32_t rate, std::uint16_t channels);
    void setPeriodFrames(std::uint32_t frames);
    std::uint32_t getOutputRate() const;
    std::uint16_t getOutputChannels() const;

    // Fills frames interleaved output frames with the sum of every playing
    // buffer, clipped to 16 bits.
    void mix(std::int16_t* out, std::uint32_t frames);

private:
    friend class MixerBuffer;
    SoundMixer(std::uint32_t outputRate, std::uint16_t outputChannels, std::uint32_t periodFrames);

    mutable std::mutex mutex_;
    std::uint32_t outputRate_;
    std::uint16_t outputChannels_;
    std::uint32_t periodFrames_;
    std::vector<MixerBuffer*> buffers_;
    std::vector<std::int32_t> accumulator_;
};

// The Q16 gain of a volume in hundredths of a decibel: 10^(v / 2000), 0 at
// -10000.
std::int32_t gainOfVolume(int hundredthsOfDecibel);

} // namespace zolib2::platform
