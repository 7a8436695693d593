// Shared by the sound tests: whole decodes through a reader, and reference
// decodes by the command-line tools (sox, oggdec, ffmpeg) of the same file.
#pragma once

#include "baselib/sound/WaveReader.h"
#include "tests/support/TempDir.h"
#include "tools/sound/WaveWriter.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

inline bool haveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The file decoded by `tool` to raw little-endian 16-bit samples; nullopt
// when the tool failed. ffmpeg converts to `rate` when it is given.
inline std::optional<std::vector<std::int16_t>>
referenceDecode(const std::string& tool, const std::string& in, const TempDir& dir, std::uint32_t rate = 0)
{
    std::string out = dir.file("reference.raw");
    std::string command;
    if (tool == "sox")
        command = "sox '" + in + "' -t raw -e signed-integer -b 16 -L '" + out + "'";
    else if (tool == "oggdec")
        command = "oggdec -Q -R -b 16 -e 0 -s 1 -o '" + out + "' '" + in + "'";
    else
        command = "ffmpeg -loglevel error -y -i '" + in + "'" + (rate ? " -ar " + std::to_string(rate) : "") +
                  " -f s16le -acodec pcm_s16le '" + out + "'";
    if (std::system((command + " 2>/dev/null").c_str()) != 0)
        return std::nullopt;
    return tools::bytesToSamples(readFileBytes(out));
}

// Reads a reader to its end in pieces of `piece` bytes.
inline std::vector<std::uint8_t> readAllBytes(zolib2::WaveReader& reader, std::uint32_t piece = 4093)
{
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(piece);
    for (int guard = 0; guard < 1 << 20; ++guard) {
        std::uint32_t got = 0;
        if (!reader.read(buffer.data(), piece, &got) || got == 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
    }
    return out;
}

inline std::vector<std::int16_t> readAll(zolib2::WaveReader& reader, std::uint32_t piece = 4094)
{
    return tools::bytesToSamples(readAllBytes(reader, piece));
}

// The root mean square of the difference, relative to the signal's.
inline double relativeError(const std::vector<std::int16_t>& got, const std::vector<std::int16_t>& expected)
{
    double noise = 0, signal = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        double d = (i < got.size() ? got[i] : 0) - expected[i];
        noise += d * d;
        signal += double(expected[i]) * expected[i];
    }
    return signal > 0 ? std::sqrt(noise / signal) : 0;
}

} // namespace velto::test
