/*
 * Turns mode bits into open(2) flags, then moves data through one descriptor. A descriptor of -1
 * means closed: a failed open leaves that state, and transfers, seeks and position or size queries
 * then raise IOException. Reads and writes loop over partial transfers, so a short count means
 * that a system call returned 0.
 */
#include "baselib/stream/File.h"

#include "baselib/stream/IOException.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolib2 {
namespace {

// The open(2) flags for a mode, or -1 when the mode opens nothing.
int openFlags(int mode)
{
    int access = mode & (File::Read | File::Write);
    int flags = access == File::Write ? O_WRONLY : access == (File::Read | File::Write) ? O_RDWR : O_RDONLY;
    switch (mode & File::CreationMask) {
    case 0:
        // With no creation choice the low three bits decide. Read alone needs an existing file,
        // Write alone creates or empties one, and other mixes such as Write | Append (6) create
        // the file but keep its content.
        if ((mode & 7) == File::Read)
            break;
        if ((mode & 7) == File::Write)
            flags |= O_CREAT | O_TRUNC;
        else
            flags |= O_CREAT;
        break;
    case File::CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case File::OpenExisting:
        break;
    case File::TruncateExisting:
        // Windows refuses to truncate without write access; Linux would
        // empty the file anyway.
        if (!(access & File::Write))
            return -1;
        flags |= O_TRUNC;
        break;
    // O_EXCL makes the open fail when the name exists. 40 is the CreateNew and CreateAlways bits
    // together and acts like 32.
    case 32:
    case 40:
        flags |= O_CREAT | O_EXCL;
        break;
    default:
        return -1;
    }
    return flags | O_CLOEXEC;
}

} // namespace

File::File(const char* name, int mode, int share, bool strict) : strict_(strict)
{
    open(name, mode, share);
}

File::~File()
{
    close();
}

void File::open(const char* name, int mode, int /*share*/)
{
    // The old descriptor is given up first, even if the new open then fails.
    close();
    int flags = openFlags(mode);
    if (flags < 0 || !name)
        return;
    int fd;
    do {
        fd = ::open(name, flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return;
    struct stat st;
    // POSIX lets a directory be opened for reading, so the type is checked before the descriptor
    // is kept.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    // Append is one seek at opening, not O_APPEND, so a later seek can move the writes elsewhere.
    if ((mode & Append) && ::lseek(fd_, 0, SEEK_END) < 0)
        close();
}

std::uint32_t File::read(void* buffer, std::uint32_t n)
{
    if (fd_ < 0)
        throw IOException();
    auto* out = static_cast<char*>(buffer);
    std::uint32_t done = 0;
    while (done < n) {
        ssize_t got = ::read(fd_, out + done, n - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw IOException();
        }
        if (got == 0)
            break;
        done += static_cast<std::uint32_t>(got);
    }
    // If 60 of 100 bytes were left, a lenient caller gets 60; a strict one gets the exception,
    // with the 60 already in its buffer.
    if (strict_ && done < n)
        throw IOException();
    return done;
}

std::uint32_t File::write(const void* bytes, std::uint32_t n)
{
    if (fd_ < 0)
        throw IOException();
    const auto* in = static_cast<const char*>(bytes);
    std::uint32_t done = 0;
    while (done < n) {
        ssize_t put = ::write(fd_, in + done, n - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw IOException();
        }
        if (put == 0)
            break;
        done += static_cast<std::uint32_t>(put);
    }
    if (strict_ && done < n)
        throw IOException();
    return done;
}

void File::seek(long offset, int origin)
{
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    if (fd_ < 0 || ::lseek(fd_, offset, whence) < 0)
        throw IOException();
}

std::int64_t File::tell() const
{
    off_t at = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0)
        throw IOException();
    return at;
}

std::int64_t File::size() const
{
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        throw IOException();
    return st.st_size;
}

void File::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        // Makes a second close, such as the destructor's, do nothing.
        fd_ = -1;
    }
}

} // namespace zolib2
