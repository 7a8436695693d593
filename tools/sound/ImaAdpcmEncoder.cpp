/*
 * Turns interleaved 16-bit PCM into fixed-size IMA ADPCM blocks and wraps them as a WAVE file.
 * encodeImaAdpcm fills in the format fields, then walks the samples block by block, with one
 * Channel per audio channel carrying the quantiser state from code to code. imaAdpcmWave takes
 * that result and adds the frame count.
 */
#include "tools/sound/ImaAdpcmEncoder.h"

#include "tools/archives/ByteWriter.h"

#include <algorithm>

namespace velto::tools {
namespace {

const int stepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the whole 4-bit code. Both halves are equal because the sign bit has no say in the
// step: magnitudes 0-3 shrink it by one entry, 4-7 grow it by 2 to 8.
const int indexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct Channel {
    int predictor = 0;
    int index = 0;

    // The reference quantiser: three comparisons against the step and its
    // halves, and the predictor moved by what the decoder will rebuild.
    std::uint8_t encode(int sample)
    {
        int step = stepTable[index];
        int diff = sample - predictor;
        std::uint8_t code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        // With step 7, predictor 0 and sample 10, delta starts at 0; bit 4 leaves diff 3 and delta
        // 7, bit 2 brings delta to 10, so the code is 6 and both predictor and index follow: 10
        // and 6.
        int delta = step >> 3;
        if (diff >= step) {
            code |= 4;
            diff -= step;
            delta += step;
        }
        if (diff >= step >> 1) {
            code |= 2;
            diff -= step >> 1;
            delta += step >> 1;
        }
        if (diff >= step >> 2) {
            code |= 1;
            delta += step >> 2;
        }
        predictor = std::clamp(code & 8 ? predictor - delta : predictor + delta, -32768, 32767);
        index = std::clamp(index + indexTable[code], 0, 88);
        return code;
    }
};

} // namespace

ImaAdpcm encodeImaAdpcm(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples,
                        std::uint16_t blockAlign)
{
    ImaAdpcm out;
    // One frame sits in the headers and each later byte holds two codes: 512 bytes give 1017
    // frames in mono, 505 in stereo.
    const std::uint32_t perBlock = (blockAlign - 4u * channels) * 2u / channels + 1u;
    out.frames = static_cast<std::uint32_t>(samples.size() / channels);
    out.format.formatTag = 0x11;
    out.format.channels = channels;
    out.format.samplesPerSecond = rate;
    out.format.blockAlign = blockAlign;
    out.format.bitsPerSample = 4;
    // Rounded to nearest, in 64 bits because the product can exceed 32: 22050 Hz mono with
    // 512-byte blocks gives 11101.
    out.format.averageBytesPerSecond =
        static_cast<std::uint32_t>((std::uint64_t{rate} * blockAlign + perBlock / 2) / perBlock);
    putU16(out.format.extra, perBlock);

    auto at = [&](std::uint32_t frame, int c) -> int {
        // The last block is padded with its last sample.
        frame = std::min(frame, out.frames ? out.frames - 1 : 0);
        return samples.empty() ? 0 : samples[std::size_t{frame} * channels + c];
    };
    std::vector<Channel> state(channels);
    for (std::uint32_t start = 0; start < out.frames; start += perBlock) {
        for (int c = 0; c < channels; ++c) {
            // The predictor restarts from the exact sample, but the index carries over, so the
            // step stays adapted across blocks.
            state[c].predictor = at(start, c);
            putU16(out.data, static_cast<std::uint16_t>(state[c].predictor));
            out.data.push_back(static_cast<std::uint8_t>(state[c].index));
            out.data.push_back(0);
        }
        for (std::uint32_t group = start + 1; group < start + perBlock; group += 8) {
            for (int c = 0; c < channels; ++c) {
                for (std::uint32_t k = 0; k < 8; k += 2) {
                    std::uint8_t low = state[c].encode(at(group + k, c));
                    std::uint8_t high = state[c].encode(at(group + k + 1, c));
                    // The earlier sample goes in the low nibble.
                    out.data.push_back(static_cast<std::uint8_t>(low | high << 4));
                }
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> imaAdpcmWave(const ImaAdpcm& encoded)
{
    WaveFile file;
    file.format = encoded.format;
    file.data = encoded.data;
    // Padding makes the data longer than the sound, so the true length travels here.
    RiffChunk fact{"fact", {}};
    putU32(fact.payload, encoded.frames);
    file.chunksBeforeData.push_back(fact);
    return file.build();
}

} // namespace velto::tools
