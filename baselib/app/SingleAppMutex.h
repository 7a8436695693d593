// Keeps a second instance of the program from running: an exclusive lock
// on a file named after the scenario's mutex name (or the executable).
#pragma once

#include "baselib/platform/FileLock.h"

#include <string>

namespace zolib2 {

class SingleAppMutex {
public:
    // True when this process may run: the lock was taken, was already held
    // here, or could not be made at all. False only when another process
    // holds the same name. Null names the executable's full path.
    bool acquire(const char* name);
    void release() { lock_.release(); }
    bool held() const { return lock_.held(); }

    // The lock file for a name: any bytes, made into one safe file name.
    static std::string lockFileFor(const std::string& name);

private:
    platform::FileLock lock_;
};

} // namespace zolib2
