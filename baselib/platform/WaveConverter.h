// In place of the audio compression manager: decodes the sample data of a
// compressed WAVE format (ADPCM, A-law, mu-law, float, GSM, MPEG) to 16-bit
// PCM with libavcodec, converted with libswresample. The decoder is picked
// by the format tag of the "fmt " chunk.
#pragma once

#include "baselib/platform/SoundMixer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zolib2::platform {

class WaveConverter {
public:
    WaveConverter();
    ~WaveConverter();
    WaveConverter(const WaveConverter&) = delete;
    WaveConverter& operator=(const WaveConverter&) = delete;

    // The whole "fmt " chunk. False when no decoder takes the format.
    bool open(const std::uint8_t* format, std::size_t formatSize);
    void close();
    bool isOpen() const;

    // 16 bits, the source's rate and channels (more than two mixed to two).
    PcmFormat getPcmFormat() const;
    // Sample frames one source block decodes to; 0 when blocks vary (MPEG).
    std::uint32_t getSamplesPerBlock() const { return samplesPerBlock_; }

    // Decodes source bytes and appends the PCM to out. blockAligned takes
    // whole blocks only (the rest stays with the caller); otherwise all is
    // taken as the last piece and the decoder drained. A block that does not
    // decode is passed over.
    void convert(const std::uint8_t* source, std::uint32_t size, bool blockAligned,
                 std::vector<std::uint8_t>& out, std::uint32_t* consumed);
    // Forgets the decoder's state, for a restart at another block.
    void reset();

private:
    struct Codec;
    void decodePacket(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);
    void receiveFrames(std::vector<std::uint8_t>& out);
    void drain(std::vector<std::uint8_t>& out);

    std::unique_ptr<Codec> codec_;
    std::uint32_t blockAlign_ = 0;
    std::uint32_t samplesPerBlock_ = 0;
};

} // namespace zolib2::platform
