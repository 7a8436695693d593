/*
 * Streams a compressed wave file as PCM: compressed bytes are read in chunks, run through a
 * converter and handed out in whatever sizes the caller asks for. Opening by path ends in the
 * range form, which can also take a file whose audio lies at a given offset. Reading moves data
 * from the file to source_, through the converter to decoded_, then to the caller. Seeking
 * restarts that path at a block boundary and leaves the remainder in skip_ for the next read to
 * discard.
 */
#include "baselib/sound/CompressedWavFileReader.h"

#include "baselib/sound/WaveFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zolib2 {

CompressedWavFileReader::~CompressedWavFileReader()
{
    close();
}

bool CompressedWavFileReader::open(const char* path)
{
    if (isOpen())
        return false;
    wave::RiffWave riff;
    std::unique_ptr<File> file = wave::openRiffWave(path, &riff);
    if (!file)
        return false;
    return openRange(std::move(file), riff.format.data(), static_cast<std::uint32_t>(riff.format.size()),
                     riff.dataOffset, riff.dataLength);
}

// Owns the file from the call on, so a refused one is released on return. Members other than the
// converter change only after every check has passed.
bool CompressedWavFileReader::openRange(std::unique_ptr<File> file, const std::uint8_t* format,
                                        std::uint32_t formatSize, std::uint64_t dataOffset,
                                        std::uint32_t dataLength)
{
    if (isOpen() || !file || formatSize < wave::MinFormatSize || formatSize > wave::MaxFormatSize)
        return false;
    PcmWaveFormat source = PcmWaveFormat::parse(format);
    if (source.blockAlign == 0 || source.averageBytesPerSecond == 0 || !converter_.open(format, formatSize))
        return false;
    if (!wave::seekTo(*file, dataOffset)) {
        // The converter is already open here; closing it lets a later open start afresh.
        converter_.close();
        return false;
    }
    platform::PcmFormat pcm = converter_.getPcmFormat();
    std::uint64_t size = wave::sizeOf(*file);
    // The comparison keeps the unsigned subtraction from wrapping when the data offset lies past
    // the end of the file.
    std::uint64_t held = size > dataOffset ? size - dataOffset : 0;

    file_ = std::move(file);
    sourceFormat_ = source;
    pcmFormat_ = PcmWaveFormat::pcm(pcm.channels, pcm.samplesPerSecond, pcm.bitsPerSample);
    dataOffset_ = dataOffset;
    dataLength_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataLength, held));
    compressedRemaining_ = dataLength_;
    // The smallest whole number of blocks above 16383 bytes.
    chunkSize_ = (16383 / source.blockAlign + 1) * source.blockAlign;
    source_.assign(chunkSize_, 0);
    buffered_ = 0;
    decoded_.clear();
    readOffset_ = 0;
    // An estimate from the average rate: 160000 bytes at 16000 bytes and 44100 samples per second
    // give 441000 samples.
    std::uint64_t samples =
        std::uint64_t{source.samplesPerSecond} * dataLength_ / source.averageBytesPerSecond;
    length_ = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(samples, std::numeric_limits<std::uint32_t>::max()));
    decodedPosition_ = 0;
    skip_ = 0;
    end_ = false;
    return true;
}

void CompressedWavFileReader::close()
{
    converter_.close();
    file_.reset();
    source_.clear();
    decoded_.clear();
}

// Replaces the contents of decoded_, so the caller must have used them up first. False means no
// progress, which is what stops the loop in read().
bool CompressedWavFileReader::convertChunk()
{
    if (buffered_ == 0)
        return false;
    // Whole blocks while the buffer is full and more follows; the last
    // piece, short or not, is taken as it is so the decoder is drained.
    bool full = buffered_ >= chunkSize_ && compressedRemaining_ > 0;
    decoded_.clear();
    readOffset_ = 0;
    std::uint32_t consumed = 0;
    converter_.convert(source_.data(), buffered_, full, decoded_, &consumed);
    consumed = std::min(consumed, buffered_);
    // The unconsumed tail moves to the front, where the next file read appends to it; the ranges
    // may overlap.
    std::memmove(source_.data(), source_.data() + consumed, buffered_ - consumed);
    buffered_ -= consumed;
    return consumed > 0 || !decoded_.empty();
}

bool CompressedWavFileReader::read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead)
{
    if (bytesRead)
        *bytesRead = 0;
    if (!file_)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t copied = 0;
    while (copied < bytes) {
        if (readOffset_ >= decoded_.size()) {
            // Zero once the data is used up; the loop still converts what is buffered.
            std::uint32_t more = std::min(chunkSize_ - buffered_, compressedRemaining_);
            std::uint32_t got = 0;
            if (!wave::readSome(*file_, source_.data() + buffered_, more, &got))
                return false;
            // A file cut short ends where it ends.
            compressedRemaining_ = got < more ? 0 : compressedRemaining_ - got;
            buffered_ += got;
            // A conversion that takes bytes but makes nothing (a broken
            // block) is followed by the next; one that takes nothing ends.
            if (!convertChunk())
                break;
            if (skip_ > 0) {
                // A skip longer than this output uses all of it and carries on into the next
                // conversion.
                std::uint64_t drop = std::min<std::uint64_t>(skip_, decoded_.size());
                readOffset_ = static_cast<std::uint32_t>(drop);
                skip_ -= drop;
            }
            continue;
        }
        std::uint32_t n = std::min(static_cast<std::uint32_t>(decoded_.size()) - readOffset_, bytes - copied);
        std::memcpy(out + copied, decoded_.data() + readOffset_, n);
        readOffset_ += n;
        copied += n;
        decodedPosition_ += n;
    }
    if (bytesRead)
        *bytesRead = copied;
    // A request that exactly uses up the last decoded byte also counts as the end, without waiting
    // for a short read.
    end_ = copied < bytes || (compressedRemaining_ == 0 && buffered_ == 0 && readOffset_ >= decoded_.size());
    return true;
}

bool CompressedWavFileReader::seek(std::uint32_t sample)
{
    if (!file_ || sample > length_)
        return false;
    std::uint64_t offset;
    std::uint64_t skipFrames = 0;
    if (std::uint32_t perBlock = converter_.getSamplesPerBlock()) {
        std::uint64_t block = sample / perBlock;
        offset = block * sourceFormat_.blockAlign;
        // With 1000 samples per block, sample 2500 starts decoding at block 2 and drops 500
        // frames.
        skipFrames = sample - block * perBlock;
    } else {
        offset = std::uint64_t{sample} * sourceFormat_.averageBytesPerSecond / sourceFormat_.samplesPerSecond;
        offset -= offset % sourceFormat_.blockAlign;
    }
    // length_ is only estimated, so a valid sample may map past the data; without the limit the
    // remaining count would wrap.
    offset = std::min<std::uint64_t>(offset, dataLength_);
    if (!wave::seekTo(*file_, dataOffset_ + offset))
        return false;
    converter_.reset();
    compressedRemaining_ = dataLength_ - static_cast<std::uint32_t>(offset);
    // Already the requested sample, since read() does not count skipped bytes.
    decodedPosition_ = std::uint64_t{sample} * pcmFormat_.blockAlign;
    skip_ = skipFrames * pcmFormat_.blockAlign;
    end_ = false;
    buffered_ = 0;
    decoded_.clear();
    readOffset_ = 0;
    return true;
}

std::uint32_t CompressedWavFileReader::tell() const
{
    return pcmFormat_.blockAlign ? static_cast<std::uint32_t>(decodedPosition_ / pcmFormat_.blockAlign) : 0;
}

} // namespace zolib2
