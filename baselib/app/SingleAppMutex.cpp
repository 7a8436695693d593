/*
 * Turns a name or the executable's path into a lock file and tries to take it.
 */
#include "baselib/app/SingleAppMutex.h"

#include "baselib/platform/UserConfig.h"

#include <algorithm>

namespace zolib2 {

std::string SingleAppMutex::lockFileFor(const std::string& name)
{
    return platform::userConfigFolder() + "/locks/" + platform::safeFileName(name, false) + ".lock";
}

bool SingleAppMutex::acquire(const char* name)
{
    if (lock_.held())
        return true;
    std::string lockName;
    if (name) {
        lockName = name;
    } else {
        lockName = platform::executablePath();
        // With no path there is nothing to name the lock by, so the program runs without one.
        if (lockName.empty())
            return true;
        std::replace(lockName.begin(), lockName.end(), '\\', '|');
    }
    // Only a lock held elsewhere refuses the start.
    return lock_.acquire(lockFileFor(lockName)) != platform::FileLock::Result::HeldElsewhere;
}

} // namespace zolib2
