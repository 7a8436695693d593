/*
 * Builds PCM format descriptions, either from the little-endian bytes of a file or from the basic
 * sound parameters.
 */
#include "baselib/sound/WaveReader.h"

#include "baselib/image/LittleEndian.h"

namespace zolib2 {

PcmWaveFormat PcmWaveFormat::parse(const std::uint8_t* b)
{
    PcmWaveFormat f;
    // The caller must supply at least 16 bytes; no length is checked here.
    f.formatTag = loadU16(b);
    f.channels = loadU16(b + 2);
    f.samplesPerSecond = loadU32(b + 4);
    f.averageBytesPerSecond = loadU32(b + 8);
    f.blockAlign = loadU16(b + 12);
    f.bitsPerSample = loadU16(b + 14);
    return f;
}

PcmWaveFormat PcmWaveFormat::pcm(std::uint16_t channels, std::uint32_t samplesPerSecond,
                                 std::uint16_t bitsPerSample)
{
    PcmWaveFormat f;
    f.formatTag = PcmTag;
    f.channels = channels;
    f.samplesPerSecond = samplesPerSecond;
    // Sample bits round up to whole bytes: 12-bit stereo takes 2 * 2 = 4 bytes a frame, or 176400
    // bytes a second at 44100 Hz.
    f.blockAlign = static_cast<std::uint16_t>(channels * ((bitsPerSample + 7) / 8));
    f.averageBytesPerSecond = f.blockAlign * samplesPerSecond;
    f.bitsPerSample = bitsPerSample;
    return f;
}

} // namespace zolib2
