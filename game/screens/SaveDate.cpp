/*
 * Turns a file time into local date text by shifting it to Unix seconds and letting the C library
 * apply the time zone.
 */
#include "game/screens/SaveDate.h"

#include "engine/script/ContextSummary.h"

#include <cstdio>
#include <ctime>

namespace velto {

namespace {

// 1601-01-01 to 1970-01-01 in seconds.
constexpr std::int64_t UnixEpochSeconds = 11644473600;
// A file time counts steps of 100 nanoseconds.
constexpr std::uint64_t TicksPerSecond = 10000000;
// File times from this on are no dates (their top bit is set).
constexpr std::uint64_t FileTimeLimit = 0x8000000000000000ull;
constexpr int FirstYear = 1601;
constexpr int LastYear = 30827;

} // namespace

void formatSaveDate(const qor::ContextSummaryDate* date, std::string& out)
{
    // Set first, so each early return below leaves the dash form.
    out = NoSaveDate;
    if (!date || date->fileTime() >= FileTimeLimit)
        return;
    // 116444736000000000 ticks are 11644473600 seconds, which gives 0, the start of 1970 in UTC.
    std::time_t seconds = static_cast<std::time_t>(
        static_cast<std::int64_t>(date->fileTime() / TicksPerSecond) - UnixEpochSeconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return;
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    // File time 0 falls in 1600 in zones west of UTC and so gets the dashes.
    if (year < FirstYear || year > LastYear)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld/%02d/%02d %02d:%02d:%02d", year, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    out = text;
}

} // namespace velto
