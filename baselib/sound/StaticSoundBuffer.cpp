/*
 * Decodes a reader's sound completely into memory, copies it into one mixer buffer and from then
 * on only controls that buffer. The reader is needed during create alone and is not kept. Until
 * create has succeeded buffer_ is null, and every control method returns false.
 */
#include "baselib/sound/StaticSoundBuffer.h"

#include <algorithm>
#include <vector>

namespace zolib2 {

bool mixerFormatOf(const PcmWaveFormat& format, platform::PcmFormat* out)
{
    // The caller's format is written only on success, so a refused one leaves it untouched.
    platform::PcmFormat f{format.channels, format.samplesPerSecond, format.bitsPerSample};
    if (!platform::SoundMixer::supports(f) || format.blockAlign != f.blockAlign())
        return false;
    *out = f;
    return true;
}

StaticSoundBuffer::~StaticSoundBuffer()
{
    if (buffer_)
        buffer_->stop();
}

bool StaticSoundBuffer::create(SoundDevice& device, const std::shared_ptr<WaveReader>& reader)
{
    platform::PcmFormat format;
    if (buffer_ || !device.getMixer() || !reader || !mixerFormatOf(reader->getFormat(), &format))
        return false;
    // The declared length bounds the decoding, but the buffer holds only
    // what the reader gave: an estimate that was too high leaves no silence
    // behind, and a hostile one allocates nothing.
    std::uint64_t size = std::uint64_t{reader->length()} * format.blockAlign();
    // Keeps the size within a signed 32-bit range, so the casts to 32 bits below lose nothing.
    size = std::min<std::uint64_t>(size, 0x7FFFFFFF);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < size) {
        std::size_t at = bytes.size();
        auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - at, 1u << 20));
        // Grown by at most 1 MiB a turn, then trimmed to what came. If 3 MiB are declared but the
        // reader holds 1.5, the second turn gets half its piece, trims and stops at 1.5 MiB.
        bytes.resize(at + piece);
        std::uint32_t got = 0;
        if (!reader->read(bytes.data() + at, piece, &got))
            return false;
        bytes.resize(at + got);
        if (got < piece)
            break;
    }
    auto buffer = device.getMixer()->createBuffer(format, static_cast<std::uint32_t>(bytes.size()));
    if (!buffer || !buffer->write(0, bytes.data(), buffer->getSize()))
        return false;
    buffer_ = std::move(buffer);
    // A negative loop count means forever; a finite one is not carried over, and the sound plays
    // once.
    loop_ = reader->loopCount() < 0;
    return true;
}

bool StaticSoundBuffer::play()
{
    if (!buffer_)
        return false;
    // Stopped and rewound first, so calling play during playback starts the sound again from its
    // beginning.
    buffer_->stop();
    buffer_->setCurrentPosition(0);
    buffer_->play(loop_);
    return true;
}

bool StaticSoundBuffer::stop()
{
    if (!buffer_)
        return false;
    buffer_->stop();
    return true;
}

bool StaticSoundBuffer::isPlaying()
{
    return buffer_ && buffer_->isPlaying();
}

bool StaticSoundBuffer::setVolume(int hundredthsOfDecibel)
{
    return buffer_ && buffer_->setVolume(hundredthsOfDecibel);
}

bool StaticSoundBuffer::getVolume(int* out)
{
    if (!buffer_ || !out)
        return false;
    *out = buffer_->getVolume();
    return true;
}

} // namespace zolib2
