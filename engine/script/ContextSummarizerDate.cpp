/*
 * Turns the current time into a 64-bit count, stores it as two 32-bit words and rebuilds a date
 * item from them. Writing and the current item each ask now() afresh, so their times can differ
 * slightly.
 */
#include "engine/script/ContextSummarizerDate.h"

#include "baselib/stream/StreamHelpers.h"
#include "engine/script/ContextSummary.h"

#include <chrono>

namespace qor {

std::uint64_t ContextSummarizerDate::systemFileTime()
{
    // 1601-01-01 to 1970-01-01 in 100-nanosecond units.
    constexpr std::uint64_t unixEpoch = 116444736000000000ull;
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(since1970);
    // One second after the start of 1970 gives 10,000,000 ticks, so the result is
    // 116444736010000000.
    return unixEpoch + static_cast<std::uint64_t>(ticks.count());
}

void ContextSummarizerDate::write(zolib2::OutputStream& out)
{
    std::uint64_t time = now();
    zolib2::writeInt32(out, static_cast<std::uint32_t>(time));
    zolib2::writeInt32(out, static_cast<std::uint32_t>(time >> 32));
}

void ContextSummarizerDate::readItem(std::shared_ptr<ContextSummaryItem>& out, zolib2::InputStream& in)
{
    std::uint32_t low, high;
    // Both words must arrive before either is used; a short entry clears out instead of leaving an
    // earlier item there.
    if (zolib2::readInt32(in, &low) && zolib2::readInt32(in, &high))
        out = std::make_shared<ContextSummaryDate>(low, high);
    else
        out.reset();
}

std::shared_ptr<ContextSummaryItem> ContextSummarizerDate::currentItem()
{
    std::uint64_t time = now();
    return std::make_shared<ContextSummaryDate>(static_cast<std::uint32_t>(time),
                                                static_cast<std::uint32_t>(time >> 32));
}

} // namespace qor
