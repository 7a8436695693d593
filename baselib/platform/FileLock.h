// An exclusive advisory lock on a file (flock), held while this object
// lives: how a second instance of the program notices the first.
#pragma once

#include <string>

namespace zolib2::platform {

class FileLock {
public:
    enum class Result { Acquired, HeldElsewhere, Unavailable };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file (and its folder) when needed and locks it without
    // waiting. Unavailable: the file cannot be made or locked for another
    // reason than a holder. Acquiring while holding returns Acquired.
    Result acquire(const std::string& path);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace zolib2::platform
