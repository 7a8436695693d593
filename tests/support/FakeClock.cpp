#include "tests/support/FakeClock.h"

#include "baselib/platform/Clock.h"

namespace velto::test {

FakeClock::FakeClock(std::uint32_t start) : now_(start)
{
    zolib2::platform::setClockSource([this] { return read(); });
}

FakeClock::~FakeClock()
{
    zolib2::platform::setClockSource({});
}

std::uint32_t FakeClock::read()
{
    std::uint32_t t = now_;
    now_ += autoStep_;
    return t;
}

} // namespace velto::test
