/*
 * Feeds a byte range of an open file to the Vorbis decoder as if it were a whole file, and hands
 * out the decoded 16-bit PCM. Range answers the decoder's read, seek and tell callbacks with
 * positions relative to the range's base, while the reader's own read, seek and tell go through
 * the decoder. The file and the limits must be in place before the decoder is opened, since
 * opening already reads through them.
 */
#include "baselib/sound/OggFileReader.h"

#include "baselib/sound/WaveFiles.h"

#include <algorithm>
#include <limits>

namespace zolib2 {

std::size_t OggFileReader::Range::read(void* buffer, std::size_t bytes)
{
    // Checked first because a seek may leave position beyond length, and the unsigned subtraction
    // below would then wrap.
    if (!file || position >= length)
        return 0;
    auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>({bytes, length - position, 1u << 30}));
    std::uint32_t got = 0;
    if (!wave::readSome(*file, buffer, n, &got))
        return 0;
    position += got;
    return got;
}

int OggFileReader::Range::seek(std::int64_t offset, int whence)
{
    if (!file)
        return -1;
    // With length 1000, whence 2 and offset -200, from is 1000 and the file moves to base + 800.
    // An unknown whence gives -1 and is refused, as is a target before the range.
    std::int64_t from = whence == 0   ? 0
                        : whence == 1 ? static_cast<std::int64_t>(position)
                        : whence == 2 ? static_cast<std::int64_t>(length)
                                      : -1;
    if (from < 0 || (offset < 0 && -offset > from))
        return -1;
    auto to = static_cast<std::uint64_t>(from + offset);
    if (!wave::seekTo(*file, base + to))
        return -1;
    // Moved only after the file seek worked, so a failed seek leaves tell unchanged.
    position = to;
    return 0;
}

std::int64_t OggFileReader::Range::tell()
{
    return file ? static_cast<std::int64_t>(position) : -1;
}

int OggFileReader::Range::close()
{
    file.reset();
    base = length = position = 0;
    return 0;
}

OggFileReader::OggFileReader() = default;

OggFileReader::~OggFileReader()
{
    close();
}

bool OggFileReader::open(const char* path)
{
    if (isOpen())
        return false;
    std::unique_ptr<File> file = wave::openForReading(path);
    if (!file)
        return false;
    std::uint64_t size = wave::sizeOf(*file);
    return openRange(std::move(file), 0, size);
}

bool OggFileReader::openRange(std::unique_ptr<File> file, std::uint64_t base, std::uint64_t length)
{
    if (isOpen() || !file)
        return false;
    std::uint64_t size = wave::sizeOf(*file);
    // Base is cut to the file size first, so size - base cannot wrap: in a file of 1000 bytes,
    // base 900 and length 500 leave a range of 100.
    range_.base = std::min(base, size);
    range_.length = std::min(length, size - range_.base);
    range_.position = 0;
    range_.file = std::move(file);
    if (!wave::seekTo(*range_.file, range_.base) || !decoder_.open(&range_)) {
        range_.close();
        return false;
    }
    if (!decoder_.isSeekable() || decoder_.getChannels() <= 0 || decoder_.getRate() <= 0) {
        decoder_.clear();
        return false;
    }
    auto channels = static_cast<std::uint16_t>(decoder_.getChannels());
    auto rate = static_cast<std::uint32_t>(decoder_.getRate());
    format_ = PcmWaveFormat::pcm(channels, rate, 16);
    // A negative total counts as length 0, and one beyond 32 bits is held at the largest value.
    std::int64_t total = std::max<std::int64_t>(decoder_.getTotalSamples(), 0);
    length_ =
        static_cast<std::uint32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::uint32_t>::max()));
    end_ = false;
    return true;
}

void OggFileReader::close()
{
    // The decoder goes before the range it reads through.
    decoder_.clear();
    range_.close();
}

bool OggFileReader::read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead)
{
    if (bytesRead)
        *bytesRead = 0;
    if (!isOpen())
        return false;
    auto* out = static_cast<char*>(buffer);
    std::uint32_t filled = 0;
    // The decoder hands out whole frames only: a rest smaller than one
    // would read as the end.
    while (bytes - filled >= format_.blockAlign) {
        int want = static_cast<int>(std::min<std::uint32_t>(bytes - filled, 1u << 20));
        // One call may give less than asked, so the loop goes on until the request is filled. An
        // error ends the sound just as the real end does, and read still returns true with what it
        // has.
        long got = decoder_.read(out + filled, want);
        if (got <= 0) {
            end_ = true;
            break;
        }
        filled += static_cast<std::uint32_t>(got);
    }
    if (bytesRead)
        *bytesRead = filled;
    return true;
}

bool OggFileReader::seek(std::uint32_t sample)
{
    if (!decoder_.seek(sample))
        return false;
    end_ = false;
    return true;
}

std::uint32_t OggFileReader::tell() const
{
    return static_cast<std::uint32_t>(decoder_.tell());
}

} // namespace zolib2
