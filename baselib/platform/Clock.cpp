/*
 * Reads the time and sleeps through two replaceable functions, falling back to the steady clock
 * and the thread sleep while these are empty.
 */
#include "baselib/platform/Clock.h"

#include <chrono>
#include <thread>

namespace zolib2::platform {
namespace {

// A function-local static is built on first use, so a call from another file's static initialiser
// works too.
std::function<std::uint32_t()>& clockSource()
{
    static std::function<std::uint32_t()> source;
    return source;
}

std::function<void(std::uint32_t)>& sleepSource()
{
    static std::function<void(std::uint32_t)> source;
    return source;
}

} // namespace

std::uint32_t currentTimeMillis()
{
    if (auto& source = clockSource())
        return source();
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so 4294967297 ms reads as 1.
    return static_cast<std::uint32_t>(ms);
}

void setClockSource(std::function<std::uint32_t()> source)
{
    clockSource() = std::move(source);
}

void sleepMillis(std::uint32_t ms)
{
    if (auto& sleep = sleepSource()) {
        sleep(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void setSleepSource(std::function<void(std::uint32_t)> sleep)
{
    sleepSource() = std::move(sleep);
}

} // namespace zolib2::platform
