/*
 * Sums playing PCM buffers into 16-bit output, resampling by stepping through the source in 32.32
 * fixed-point frames. mix clears a 32-bit accumulator, has the playing buffers add themselves
 * through mixInto, and clamps the sums at the end. mixInto runs the mixRun instance for the
 * format, stores the new cursor, then hands the distance covered to notifyCrossed. Calls that
 * touch playback state take the mixer's one mutex, while mixInto and notifyCrossed run with it
 * already held. A buffer keeps its mixer alive; the mixer holds plain pointers, which the buffer's
 * destructor removes.
 */
#include "baselib/platform/SoundMixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace zolib2::platform {
namespace {

static_assert(std::endian::native == std::endian::little, "16-bit samples are read in place");

constexpr std::uint64_t One = std::uint64_t{1} << 32;

// Brings both sample sizes to the signed 16-bit range. Unsigned 8-bit data is centred on 128, so 0
// becomes -32768, 128 becomes 0 and 255 becomes 32512.
template <int Bits> inline std::int32_t sampleAt(const std::uint8_t* p)
{
    if constexpr (Bits == 8) {
        return (std::int32_t{*p} - 128) * 256;
    } else {
        std::int16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
}

// Working copy of a buffer's playback state. position must start below frameCount << 32, since
// mixRun reads a frame before it tests for the end.
struct Run {
    const std::uint8_t* data;
    std::uint32_t frameCount;
    bool looping;
    std::uint64_t position;
    std::uint64_t step;
    std::int32_t gain;
};

// Mixes up to `frames` output frames; returns how many were made before a
// buffer that does not loop ran out. Linear interpolation between source
// frames, weights of 15 bits so (s1 - s0) * w stays within 32 bits; at the
// device rate the weight is always 0 and no second frame is read.
template <int Bits, int Channels, int OutChannels, bool Interpolate>
std::uint32_t mixRun(Run& r, std::int32_t* acc, std::uint32_t frames)
{
    constexpr std::uint32_t FrameBytes = Channels * Bits / 8;
    const std::uint64_t end = std::uint64_t{r.frameCount} << 32;
    std::uint32_t i = 0;
    for (; i < frames; ++i) {
        auto index = static_cast<std::uint32_t>(r.position >> 32);
        const std::uint8_t* p0 = r.data + std::size_t{index} * FrameBytes;
        std::int32_t left = sampleAt<Bits>(p0);
        std::int32_t right = Channels == 2 ? sampleAt<Bits>(p0 + Bits / 8) : left;
        if constexpr (Interpolate) {
            // The top 15 bits of the fraction: halfway between two frames gives 0x4000.
            auto weight = static_cast<std::int32_t>((r.position >> 17) & 0x7FFF);
            if (weight != 0) {
                // The last frame blends into frame 0 when looping and into itself otherwise, so
                // nothing past the data is read.
                std::uint32_t next = index + 1 < r.frameCount ? index + 1 : r.looping ? 0 : index;
                const std::uint8_t* p1 = r.data + std::size_t{next} * FrameBytes;
                std::int32_t left1 = sampleAt<Bits>(p1);
                std::int32_t right1 = Channels == 2 ? sampleAt<Bits>(p1 + Bits / 8) : left1;
                left += ((left1 - left) * weight) >> 15;
                right += ((right1 - right) * weight) >> 15;
            }
        }
        if constexpr (OutChannels == 2) {
            // A gain of at most 1 << 16 keeps the product in 32 bits: -32768 * 65536 is exactly
            // the lowest value.
            acc[2 * i] += (left * r.gain) >> 16;
            acc[2 * i + 1] += (right * r.gain) >> 16;
        } else {
            acc[i] += (((left + right) >> 1) * r.gain) >> 16;
        }
        r.position += r.step;
        if (r.position >= end) {
            if (!r.looping) {
                // This frame is already in acc, and break skips the loop's own increment.
                ++i;
                r.position = end;
                break;
            }
            // One step can exceed a short buffer, so a single subtraction would not do: with 10
            // frames and a step of 25, position 9 goes to 34 and wraps to 4.
            r.position %= end;
        }
    }
    return i;
}

using RunFunction = std::uint32_t (*)(Run&, std::int32_t*, std::uint32_t);

template <int Bits, int Channels, int OutChannels> RunFunction pick(bool interpolate)
{
    return interpolate ? mixRun<Bits, Channels, OutChannels, true>
                       : mixRun<Bits, Channels, OutChannels, false>;
}

// Turns the run-time format into template arguments, keeping these choices out of the sample loop.
// Anything but 8 bits is read as 16 and anything but 2 channels as mono, which relies on supports
// having vetted the format.
template <int OutChannels> RunFunction pickFor(const PcmFormat& f, bool interpolate)
{
    if (f.bitsPerSample == 8)
        return f.channels == 2 ? pick<8, 2, OutChannels>(interpolate) : pick<8, 1, OutChannels>(interpolate);
    return f.channels == 2 ? pick<16, 2, OutChannels>(interpolate) : pick<16, 1, OutChannels>(interpolate);
}

} // namespace

std::int32_t gainOfVolume(int v)
{
    if (v <= -10000)
        return 0;
    if (v >= 0)
        return 1 << 16;
    // For example, -2000 gives 65536 * 0.1, rounded to 6554.
    return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, v / 2000.0)));
}

MixerBuffer::MixerBuffer(std::shared_ptr<SoundMixer> mixer, const PcmFormat& format, std::uint32_t size)
    : mixer_(std::move(mixer)), format_(format), size_(size), frameCount_(size / format.blockAlign()),
      data_(size, format.bitsPerSample == 8 ? 0x80 : 0)
{
}

MixerBuffer::~MixerBuffer()
{
    // Waits for a running mix to finish, so the pointer is gone from the list before the samples
    // are freed. The lock is released before mixer_ drops what may be the last reference to the
    // mutex's owner.
    std::lock_guard lock(mixer_->mutex_);
    auto& list = mixer_->buffers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool MixerBuffer::write(std::uint32_t offset, const void* bytes, std::uint32_t count)
{
    if (offset >= size_ || count > size_)
        return false;
    std::lock_guard lock(mixer_->mutex_);
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    // With size 1000, offset 900 and count 300, 100 bytes go to the end and 200 to the start.
    std::uint32_t first = std::min(count, size_ - offset);
    std::memcpy(data_.data() + offset, in, first);
    std::memcpy(data_.data(), in + first, count - first);
    return true;
}

void MixerBuffer::play(bool looping)
{
    std::lock_guard lock(mixer_->mutex_);
    playing_ = true;
    looping_ = looping;
}

void MixerBuffer::stop()
{
    std::lock_guard lock(mixer_->mutex_);
    playing_ = false;
}

bool MixerBuffer::isPlaying() const
{
    std::lock_guard lock(mixer_->mutex_);
    return playing_;
}

bool MixerBuffer::setCurrentPosition(std::uint32_t offset)
{
    if (offset >= size_)
        return false;
    std::lock_guard lock(mixer_->mutex_);
    // Drops any fraction as well: in 16-bit stereo, offset 10 becomes frame 2, reported back as
    // byte 8.
    position_ = std::uint64_t{offset / format_.blockAlign()} << 32;
    return true;
}

void MixerBuffer::getCurrentPosition(std::uint32_t* play, std::uint32_t* write) const
{
    std::lock_guard lock(mixer_->mutex_);
    auto frame = static_cast<std::uint32_t>(position_ >> 32) % frameCount_;
    // Must match the step in mixInto, or the write cursor would misjudge what the next period
    // reads. At 22050 Hz into 44100 Hz with 441-frame periods, the lead is 220 + 2 frames.
    std::uint64_t step = (std::uint64_t{format_.samplesPerSecond} << 32) / mixer_->outputRate_;
    // What the next period reads, and the frame after it for interpolation.
    std::uint64_t lead = ((std::uint64_t{mixer_->periodFrames_} * step) >> 32) + 2;
    lead = std::min<std::uint64_t>(lead, frameCount_);
    if (play)
        *play = frame * format_.blockAlign();
    if (write)
        *write = static_cast<std::uint32_t>((frame + lead) % frameCount_) * format_.blockAlign();
}

bool MixerBuffer::setVolume(int hundredthsOfDecibel)
{
    if (hundredthsOfDecibel < -10000 || hundredthsOfDecibel > 0)
        return false;
    std::lock_guard lock(mixer_->mutex_);
    volume_ = hundredthsOfDecibel;
    gain_ = gainOfVolume(hundredthsOfDecibel);
    return true;
}

int MixerBuffer::getVolume() const
{
    std::lock_guard lock(mixer_->mutex_);
    return volume_;
}

bool MixerBuffer::setNotificationPositions(std::vector<std::uint32_t> offsets, std::function<void()> notify)
{
    // Checked before anything is replaced, so a refused call leaves the old offsets and callback
    // in force.
    for (std::uint32_t o : offsets)
        if (o >= size_)
            return false;
    std::lock_guard lock(mixer_->mutex_);
    notifyOffsets_ = std::move(offsets);
    notify_ = std::move(notify);
    return true;
}

void MixerBuffer::mixInto(std::int32_t* accumulator, std::uint32_t frames)
{
    Run run{data_.data(),
            frameCount_,
            looping_,
            position_,
            (std::uint64_t{format_.samplesPerSecond} << 32) / mixer_->outputRate_,
            gain_};
    const std::uint64_t startFrame = position_ >> 32;
    // A whole step is not enough to skip interpolation: the cursor may still carry a fraction from
    // an earlier output rate.
    bool interpolate = (run.step & (One - 1)) != 0 || (run.position & (One - 1)) != 0;
    RunFunction mixFrames =
        mixer_->outputChannels_ == 2 ? pickFor<2>(format_, interpolate) : pickFor<1>(format_, interpolate);
    std::uint32_t made = mixFrames(run, accumulator, frames);
    // Whole source frames passed, counted without the wrap.
    std::uint64_t advanced = ((position_ + made * run.step) >> 32) - startFrame;
    // The last step can overshoot the end: from frame 8 of 10 with a step of 1.5, two output
    // frames advance 3, cut to 2 here.
    if (!looping_)
        advanced = std::min<std::uint64_t>(advanced, frameCount_ - startFrame);
    // The second test catches a buffer that ends exactly with the period, where made equals
    // frames.
    if (made < frames || (!looping_ && run.position >= (std::uint64_t{frameCount_} << 32))) {
        playing_ = false;
        position_ = 0;
    } else {
        position_ = run.position;
    }
    notifyCrossed(startFrame, advanced);
}

// Calls notify at most once per mix, however many offsets were passed. The range is half-open: the
// starting frame counts, the frame reached waits for the next call.
void MixerBuffer::notifyCrossed(std::uint64_t fromFrame, std::uint64_t advanced)
{
    if (!notify_ || advanced == 0)
        return;
    for (std::uint32_t offset : notifyOffsets_) {
        std::uint64_t frame = offset / format_.blockAlign();
        // Forward distance around the ring: from frame 90 of 100 to frame 5 is 15, crossed if 20
        // frames were played.
        std::uint64_t distance = (frame + frameCount_ - fromFrame % frameCount_) % frameCount_;
        if (distance < advanced) {
            notify_();
            return;
        }
    }
}

std::shared_ptr<SoundMixer> SoundMixer::create(std::uint32_t outputRate, std::uint16_t outputChannels,
                                               std::uint32_t periodFrames)
{
    return std::shared_ptr<SoundMixer>(new SoundMixer(outputRate, outputChannels, periodFrames));
}

SoundMixer::SoundMixer(std::uint32_t outputRate, std::uint16_t outputChannels, std::uint32_t periodFrames)
    : outputRate_(std::max<std::uint32_t>(outputRate, 1)), outputChannels_(outputChannels == 1 ? 1 : 2),
      periodFrames_(periodFrames)
{
}

bool SoundMixer::supports(const PcmFormat& f)
{
    return (f.bitsPerSample == 8 || f.bitsPerSample == 16) && (f.channels == 1 || f.channels == 2) &&
           f.samplesPerSecond >= MinRate && f.samplesPerSecond <= MaxRate;
}

std::unique_ptr<MixerBuffer> SoundMixer::createBuffer(const PcmFormat& format, std::uint32_t size)
{
    // supports comes first because it rejects zero channels, which would make blockAlign zero and
    // the remainder below a division by zero.
    if (!supports(format) || size < format.blockAlign())
        return nullptr;
    size -= size % format.blockAlign();
    std::unique_ptr<MixerBuffer> buffer(new MixerBuffer(shared_from_this(), format, size));
    // Declared after buffer, so if push_back throws, the lock is released before the buffer's
    // destructor takes it.
    std::lock_guard lock(mutex_);
    buffers_.push_back(buffer.get());
    return buffer;
}

void SoundMixer::setOutputFormat(std::uint32_t rate, std::uint16_t channels)
{
    std::lock_guard lock(mutex_);
    // A rate of at least 1 keeps the step divisions valid. Cursors count source frames, so they
    // hold across the change.
    outputRate_ = std::max<std::uint32_t>(rate, 1);
    outputChannels_ = channels == 1 ? 1 : 2;
}

// Affects only the write cursor of getCurrentPosition; mix goes by its own frames argument, so the
// two should agree.
void SoundMixer::setPeriodFrames(std::uint32_t frames)
{
    std::lock_guard lock(mutex_);
    periodFrames_ = frames;
}

std::uint32_t SoundMixer::getOutputRate() const
{
    std::lock_guard lock(mutex_);
    return outputRate_;
}

std::uint16_t SoundMixer::getOutputChannels() const
{
    std::lock_guard lock(mutex_);
    return outputChannels_;
}

// out must hold frames times the current output channel count.
void SoundMixer::mix(std::int16_t* out, std::uint32_t frames)
{
    std::lock_guard lock(mutex_);
    std::size_t n = std::size_t{frames} * outputChannels_;
    accumulator_.assign(n, 0);
    for (MixerBuffer* buffer : buffers_)
        if (buffer->playing_)
            buffer->mixInto(accumulator_.data(), frames);
    // Clamping waits for the full sum, so 30000 + 10000 - 15000 comes out as 25000 rather than
    // being clipped midway.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768, 32767));
}

} // namespace zolib2::platform
