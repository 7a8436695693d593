/*
 * Builds RIFF WAVE files as byte vectors and converts between samples and bytes. A WaveFormat
 * serializes itself, and WaveFile::build places that payload between the RIFF header and the other
 * chunks. pcmWave joins the two for the common 16-bit case. A forced size replaces only the number
 * in its field; the bytes that follow stay the real ones.
 */
#include "tools/sound/WaveWriter.h"

#include "tools/archives/ByteWriter.h"

namespace velto::tools {
namespace {

// Writes exactly four bytes: a short tag is filled up with spaces and a long one is cut, so the
// size field after it stays in place.
void putTag(std::vector<std::uint8_t>& out, const std::string& tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(i < static_cast<int>(tag.size()) ? tag[i] : ' '));
}

} // namespace

WaveFormat WaveFormat::pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSecond = rate;
    // Bits are rounded up to whole bytes per sample: 12 bits take 2 bytes, so a stereo frame is 4
    // bytes and 44100 frames a second make 176400 bytes.
    f.blockAlign = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    f.averageBytesPerSecond = f.blockAlign * rate;
    f.bitsPerSample = bits;
    return f;
}

std::vector<std::uint8_t> WaveFormat::bytes() const
{
    std::vector<std::uint8_t> out;
    putU16(out, formatTag);
    putU16(out, channels);
    putU32(out, samplesPerSecond);
    putU32(out, averageBytesPerSecond);
    putU16(out, blockAlign);
    putU16(out, bitsPerSample);
    // Any tag other than 1 gets the extra size field even when extra is empty, which gives 18
    // bytes.
    if (formatTag != 1 || !extra.empty()) {
        putU16(out, static_cast<std::uint32_t>(extra.size()));
        out.insert(out.end(), extra.begin(), extra.end());
    }
    return out;
}

std::vector<std::uint8_t> WaveFile::build() const
{
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    // Placeholder for the RIFF size, set at offset 4 once everything is written.
    putU32(out, 0);
    putTag(out, "WAVE");
    std::vector<std::uint8_t> fmt = format.bytes();
    putTag(out, "fmt ");
    putU32(out, formatSize.value_or(static_cast<std::uint32_t>(fmt.size())));
    out.insert(out.end(), fmt.begin(), fmt.end());
    for (const RiffChunk& chunk : chunksBeforeData) {
        putTag(out, chunk.tag);
        putU32(out, static_cast<std::uint32_t>(chunk.payload.size()));
        out.insert(out.end(), chunk.payload.begin(), chunk.payload.end());
        // The pad byte isn't counted in the chunk's own size field, but the RIFF size includes it.
        if (padOddChunks && chunk.payload.size() % 2)
            out.push_back(0);
    }
    putTag(out, "data");
    putU32(out, dataSize.value_or(static_cast<std::uint32_t>(data.size())));
    out.insert(out.end(), data.begin(), data.end());
    // The RIFF size leaves out the tag and the size field itself, hence the 8.
    setU32(out, 4, riffSize.value_or(static_cast<std::uint32_t>(out.size() - 8)));
    return out;
}

std::vector<std::uint8_t> samplesToBytes(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> out;
    out.reserve(samples.size() * 2);
    for (std::int16_t s : samples)
        putU16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::vector<std::int16_t> bytesToSamples(const std::vector<std::uint8_t>& bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

std::vector<std::uint8_t> pcmWave(std::uint16_t channels, std::uint32_t rate,
                                  const std::vector<std::int16_t>& samples)
{
    WaveFile file;
    file.format = WaveFormat::pcm(channels, rate, 16);
    file.data = samplesToBytes(samples);
    return file.build();
}

} // namespace velto::tools
