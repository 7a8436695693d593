/*
 * Serves small reads from a block read ahead of the caller; the unread bytes lie between begin_
 * and end_. The file's own position is therefore ahead of the caller's by that amount, and skip,
 * seek and tell correct for it.
 */
#include "baselib/stream/FileInputStream.h"

#include "baselib/stream/IOException.h"

#include <algorithm>
#include <cstring>

namespace zolib2 {

// The File itself is opened lenient, because a read-ahead near the end of the file is normally
// short. strict_ is applied to what the caller asked for instead.
FileInputStream::FileInputStream(const char* name, bool strict)
    : file_(name, File::Read, File::ShareAutomatic, false), strict_(strict),
      buffer_(new std::uint8_t[BufferSize])
{
}

FileInputStream::~FileInputStream()
{
    close();
}

std::uint32_t FileInputStream::fill()
{
    begin_ = 0;
    end_ = file_.read(buffer_.get(), BufferSize);
    return end_;
}

std::uint32_t FileInputStream::read(void* buffer, std::uint32_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    while (done < count) {
        if (begin_ == end_) {
            // Large reads go straight to the file.
            if (count - done >= BufferSize) {
                // One call is enough, since File::read already loops until the count is met or the
                // file ends.
                std::uint32_t got = file_.read(out + done, count - done);
                done += got;
                break;
            }
            if (fill() == 0)
                break;
        }
        std::uint32_t n = std::min(count - done, end_ - begin_);
        std::memcpy(out + done, buffer_.get() + begin_, n);
        begin_ += n;
        done += n;
    }
    if (strict_ && done < count)
        throw IOException();
    return done;
}

int FileInputStream::readByte()
{
    if (begin_ == end_ && fill() == 0) {
        if (strict_)
            throw IOException();
        return -1;
    }
    return buffer_[begin_++];
}

std::uint32_t FileInputStream::skip(std::uint32_t count)
{
    std::uint32_t fromBuffer = std::min(count, end_ - begin_);
    begin_ += fromBuffer;
    std::uint32_t rest = count - fromBuffer;
    if (rest == 0)
        return count;
    // lseek would move past the end without an error, so the step is cut to the bytes left.
    std::int64_t left = std::max<std::int64_t>(0, file_.size() - file_.tell());
    auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(rest, left));
    file_.seek(static_cast<long>(n), 1);
    if (strict_ && n < rest)
        throw IOException();
    return fromBuffer + n;
}

void FileInputStream::close()
{
    file_.close();
    begin_ = end_ = 0;
}

bool FileInputStream::isOpen() const
{
    return file_.isOpen();
}

void FileInputStream::seek(long offset, int origin)
{
    // With 4096 bytes read ahead and 100 consumed, seek(10, 1) becomes 10 - 3996 = -3986, which
    // lands at 110.
    if (origin == 1)
        offset -= static_cast<long>(end_ - begin_);
    begin_ = end_ = 0;
    file_.seek(offset, origin);
}

std::int64_t FileInputStream::tell() const
{
    return file_.tell() - (end_ - begin_);
}

} // namespace zolib2
