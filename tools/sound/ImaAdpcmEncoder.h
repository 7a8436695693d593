// Encodes 16-bit PCM to IMA ADPCM as WAVE files hold it: blocks that start
// with each channel's predictor and step index, then 4-bit codes in groups
// of eight samples per channel.
#pragma once

#include "tools/sound/WaveWriter.h"

#include <cstdint>
#include <vector>

namespace velto::tools {

struct ImaAdpcm {
    WaveFormat format;
    std::vector<std::uint8_t> data;
    // Sample frames encoded (the last block is padded beyond it).
    std::uint32_t frames = 0;
};

// blockAlign must leave room for the headers: at least 4 × channels + 4 ×
// channels bytes, in steps of 4 × channels.
ImaAdpcm encodeImaAdpcm(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples,
                        std::uint16_t blockAlign = 512);

// A complete WAVE file with a "fact" chunk holding the frame count.
std::vector<std::uint8_t> imaAdpcmWave(const ImaAdpcm& encoded);

} // namespace velto::tools
