/*
 * Replaces a file by way of a temporary sibling: create, write, flush, close, rename, then flush
 * the folder. A failure up to and including the rename is reported through fail with the errno of
 * the step that failed. The sibling shares the folder because rename cannot cross file systems.
 */
#include "baselib/platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolib2::platform {
namespace {

bool fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

// "saves/a.dat" gives "saves", "a.dat" gives "." and "/a.dat" gives "/".
std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* error)
{
    std::string temp = path + ".tmpXXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(error, "cannot create a temporary file beside " + path);

    auto abandon = [&](const std::string& what) {
        // The cleanup calls may overwrite errno, which fail turns into the message text.
        int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return fail(error, what);
    };

    // mkstemp creates 0600; saves and settings are ordinary user files.
    ::fchmod(fd, 0644);
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    // write may take less than asked: if 4 of 10 bytes went out, the next call starts at byte 4
    // and asks for 6.
    while (done < size) {
        ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon("cannot write " + temp);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        return abandon("cannot flush " + temp);
    // abandon would close fd a second time, so this path cleans up by itself.
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail(error, "cannot close " + temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail(error, "cannot replace " + path);
    }
    // Make the rename itself durable.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so a folder that cannot be opened is no failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace zolib2::platform
