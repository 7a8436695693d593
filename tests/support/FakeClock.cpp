#include "tests/support/FakeClock.h"

#include "baselib/platform/Clock.h"

namespace velto::test {

FakeClock::FakeClock(std::uint32_t start) : now_(start)
{
    zolib2::platform::setClockSource([this] { return read(); });
    zolib2::platform::setSleepSource([this](std::uint32_t ms) {
        sleeps_.push_back(ms);
        // A real sleep of 0 yields and the clock moves on; a frozen one
        // would keep a caller waiting for time to pass forever.
        now_ += ms > 0 ? ms : 1;
    });
}

FakeClock::~FakeClock()
{
    zolib2::platform::setSleepSource({});
    zolib2::platform::setClockSource({});
}

std::uint32_t FakeClock::read()
{
    std::uint32_t t = now_;
    now_ += autoStep_;
    return t;
}

} // namespace velto::test
