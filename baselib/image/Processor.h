// What the processor reports about itself, read once before the program's own code runs; the pixel
// kernels consult it.
#pragma once

#include <cstdint>

namespace zolib2 {

struct ProcessorInfo {
    char vendor[13];     // leaf 0, registers B, D, C, then a zero byte
    std::uint8_t family; // 3 or 4 without identification, else the larger of 4 and the signature's family
    std::uint8_t hasCpuid;
    std::uint32_t features;  // leaf 1, register D; 0 when unavailable
    std::uint32_t signature; // leaf 1, register A
};

constexpr std::uint32_t ProcessorFeatureMmx = 1u << 23;

const ProcessorInfo& processorInfo();
// Fills a record the way start-up does; exposed for tests.
ProcessorInfo detectProcessor();
// Whether the packed-integer kernel forms are in use. Every kernel has the one form whose pixels match
// the packed column, so this only reports the processor.
bool isMmxEnabled();

} // namespace zolib2
