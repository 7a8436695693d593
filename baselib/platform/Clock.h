// The millisecond clock every timer and animation reads: 32 bits that wrap,
// so callers compare times as signed differences.
#pragma once

#include <cstdint>
#include <functional>

namespace zolib2::platform {

// Milliseconds from a monotonic clock, wrapping at 2^32.
std::uint32_t currentTimeMillis();

// Replaces the clock (tests); an empty function restores the real one.
void setClockSource(std::function<std::uint32_t()> source);

// Sleeps the calling thread.
void sleepMillis(std::uint32_t ms);

// Replaces the sleep (tests: a fake clock moves on instead); an empty
// function restores the real one.
void setSleepSource(std::function<void(std::uint32_t)> sleep);

} // namespace zolib2::platform
