/*
 * Reads uncompressed samples straight from the file, with no buffer of its own. The bytes still
 * unread, remaining_, are the only record of the position: read counts them down, seek recomputes
 * them, and tell and isEnd are derived from them. They have to stay in step with the file's own
 * position, so both are set together.
 */
#include "baselib/sound/PlainWavFileReader.h"

#include "baselib/sound/WaveFiles.h"

#include <algorithm>

namespace zolib2 {

PlainWavFileReader::~PlainWavFileReader()
{
    close();
}

bool PlainWavFileReader::open(const char* path)
{
    if (isOpen())
        return false;
    wave::RiffWave riff;
    std::unique_ptr<File> file = wave::openRiffWave(path, &riff);
    if (!file)
        return false;
    PcmWaveFormat format = PcmWaveFormat::parse(riff.format.data());
    if (format.formatTag != PcmWaveFormat::PcmTag)
        return false;
    return openRange(std::move(file), format, riff.dataOffset, riff.dataLength);
}

bool PlainWavFileReader::openRange(std::unique_ptr<File> file, const PcmWaveFormat& format,
                                   std::uint64_t dataOffset, std::uint32_t dataLength)
{
    if (isOpen() || !file || format.blockAlign == 0 || !wave::seekTo(*file, dataOffset))
        return false;
    std::uint64_t size = wave::sizeOf(*file);
    // A header may promise more than the file has: 5000 bytes declared at offset 44 of a 1044-byte
    // file become 1000. Data that starts past the end counts as empty.
    std::uint64_t held = size > dataOffset ? size - dataOffset : 0;
    file_ = std::move(file);
    format_ = format;
    dataOffset_ = dataOffset;
    dataLength_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataLength, held));
    remaining_ = dataLength_;
    return true;
}

void PlainWavFileReader::close()
{
    file_.reset();
    remaining_ = 0;
}

bool PlainWavFileReader::read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead)
{
    if (bytesRead)
        *bytesRead = 0;
    if (!file_)
        return false;
    // Keeps the read inside the sample data, so chunks that follow it in the file are never
    // returned as sound.
    std::uint32_t want = std::min(bytes, remaining_);
    std::uint32_t got = 0;
    if (!wave::readSome(*file_, buffer, want, &got))
        return false;
    // A file that got shorter since it was opened ends here.
    remaining_ = got < want ? 0 : remaining_ - got;
    if (bytesRead)
        *bytesRead = got;
    return true;
}

bool PlainWavFileReader::seek(std::uint32_t sample)
{
    if (!file_)
        return false;
    // Multiplied in 64 bits: sample 0x40000000 at 4 bytes a frame would wrap to 0 in 32 bits and
    // pass the check. An offset equal to the length is allowed and stands at the end.
    std::uint64_t offset = std::uint64_t{sample} * format_.blockAlign;
    if (offset > dataLength_ || !wave::seekTo(*file_, dataOffset_ + offset))
        return false;
    remaining_ = dataLength_ - static_cast<std::uint32_t>(offset);
    return true;
}

std::uint32_t PlainWavFileReader::tell() const
{
    // With 1000 data bytes, 600 remaining and 4 bytes a frame, this gives frame 100.
    return format_.blockAlign ? (dataLength_ - remaining_) / format_.blockAlign : 0;
}

std::uint32_t PlainWavFileReader::length() const
{
    return format_.blockAlign ? dataLength_ / format_.blockAlign : 0;
}

} // namespace zolib2
