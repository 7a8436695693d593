/*
 * Takes a non-blocking flock on a file and keeps the descriptor open for as long as the lock is
 * held.
 */
#include "baselib/platform/FileLock.h"

#include "baselib/platform/UserConfig.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zolib2::platform {

FileLock::Result FileLock::acquire(const std::string& path)
{
    if (fd_ >= 0)
        return Result::Acquired;
    size_t slash = path.rfind('/');
    // A file directly under the root has its slash at 0 and needs no folder made.
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return Result::Unavailable;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::HeldElsewhere : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Acquired;
}

void FileLock::release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    // Marks the lock as not held, so a repeated release, or the destructor after one, does
    // nothing.
    fd_ = -1;
}

} // namespace zolib2::platform
