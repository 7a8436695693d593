// A clock the test moves by hand. With an auto-step, every read also moves
// it on, for code that re-reads the clock until time passes. A sleep moves
// it on by the time slept (at least 1 ms), at once.
#pragma once

#include <cstdint>
#include <vector>

namespace velto::test {

class FakeClock {
public:
    explicit FakeClock(std::uint32_t start = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::uint32_t now() const { return now_; }
    void set(std::uint32_t t) { now_ = t; }
    void advance(std::uint32_t ms) { now_ += ms; }
    void setAutoStep(std::uint32_t ms) { autoStep_ = ms; }
    // Every sleep asked for, in order.
    const std::vector<std::uint32_t>& sleeps() const { return sleeps_; }

private:
    std::uint32_t read();

    std::uint32_t now_;
    std::uint32_t autoStep_ = 0;
    std::vector<std::uint32_t> sleeps_;
};

} // namespace velto::test
