// Raises the resolution of the millisecond clock for the process lifetime.
// The platform clock already counts whole milliseconds, so enabling only
// records that the resolution is fine.
#pragma once

namespace zolib2 {

class TimerResolution {
public:
    // Constructs the process-wide object once; later calls do nothing once
    // it is active.
    static void enable();

    static bool isActive();
    // The clock period in milliseconds while active, else 0.
    static unsigned getPeriod();

private:
    TimerResolution() = default;
    static TimerResolution& getInstance();
    void beginPeriod();

    bool active = false;
    unsigned period = 0;
};

} // namespace zolib2
