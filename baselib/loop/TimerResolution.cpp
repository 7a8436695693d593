#include "baselib/loop/TimerResolution.h"

namespace zolib2 {

TimerResolution& TimerResolution::getInstance()
{
    static TimerResolution instance;
    return instance;
}

void TimerResolution::enable()
{
    getInstance().beginPeriod();
}

bool TimerResolution::isActive()
{
    return getInstance().active;
}

unsigned TimerResolution::getPeriod()
{
    return getInstance().period;
}

void TimerResolution::beginPeriod()
{
    if (active)
        return;
    // The platform clock counts whole milliseconds already; nothing to raise.
    period = 1;
    active = true;
}

} // namespace zolib2
