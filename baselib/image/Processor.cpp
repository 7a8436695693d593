#include "baselib/image/Processor.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace zolib2 {

ProcessorInfo detectProcessor()
{
    ProcessorInfo info;
    std::memset(&info, 0, sizeof info);
#if defined(__x86_64__) || defined(__i386__)
    // The alignment-check and identification flags always toggle on x86-64; on 32-bit processors
    // __get_cpuid_max makes the identification-flag test itself and gives 0 without the instruction.
    info.family = 4;
    unsigned a = 0, b = 0, c = 0, d = 0;
#if defined(__i386__)
    if (__get_cpuid_max(0, nullptr) == 0)
        return info;
#endif
    __cpuid(0, a, b, c, d);
    info.hasCpuid = 1;
    std::memcpy(info.vendor, &b, 4);
    std::memcpy(info.vendor + 4, &d, 4);
    std::memcpy(info.vendor + 8, &c, 4);
    if (a == 0)
        return info;
    __cpuid(1, a, b, c, d);
    info.signature = a;
    info.features = d;
    const unsigned family = (a >> 8) & 0xF;
    if (family > 4)
        info.family = std::uint8_t(family);
#endif
    return info;
}

namespace {

// Filled before the program's own code runs (function-local so that other initialisers may ask first).
const ProcessorInfo& record()
{
    static const ProcessorInfo info = detectProcessor();
    return info;
}

[[maybe_unused]] const ProcessorInfo& startUpRecord = record();

// The constant switch in front of the packed forms.
constexpr bool mmxSwitch = true;

} // namespace

const ProcessorInfo& processorInfo()
{
    return record();
}

bool isMmxEnabled()
{
    return mmxSwitch && (record().features & ProcessorFeatureMmx) != 0;
}

} // namespace zolib2
