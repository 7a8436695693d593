// Compressed RIFF WAVE files (ADPCM and the other codings the platform's
// wave converter knows), and the compressed entries of wave archives: the
// sample data is decoded to 16-bit PCM a chunk of about 16 KiB at a time.
#pragma once

#include "baselib/platform/WaveConverter.h"
#include "baselib/sound/WaveReader.h"
#include "baselib/stream/File.h"

#include <memory>
#include <vector>

namespace zolib2 {

class CompressedWavFileReader : public WaveReader {
public:
    CompressedWavFileReader() = default;
    ~CompressedWavFileReader() override;

    // Any WAVE file whose format a decoder takes (also plain PCM).
    bool open(const char* path);
    // Adopts a file whose compressed data lies at dataOffset; format is the
    // whole "fmt " chunk.
    bool openRange(std::unique_ptr<File> file, const std::uint8_t* format, std::uint32_t formatSize,
                   std::uint64_t dataOffset, std::uint32_t dataLength);

    void close() override;
    bool isOpen() const override { return file_ != nullptr; }
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead) override;
    // Decoding restarts at the block that holds the sample; where the coding
    // has blocks of a fixed number of samples the frames before it are
    // dropped, so the next read starts exactly there.
    bool seek(std::uint32_t sample) override;
    std::uint32_t tell() const override;
    bool isEnd() const override { return end_; }
    PcmWaveFormat getFormat() const override { return pcmFormat_; }
    // Estimated from the average data rate the format declares.
    std::uint32_t length() const override { return length_; }

private:
    // Decodes the buffered compressed bytes; false when none are buffered.
    bool convertChunk();

    std::unique_ptr<File> file_;
    platform::WaveConverter converter_;
    PcmWaveFormat sourceFormat_;
    PcmWaveFormat pcmFormat_;
    std::uint64_t dataOffset_ = 0;
    std::uint32_t dataLength_ = 0;
    std::uint32_t compressedRemaining_ = 0;
    std::uint32_t length_ = 0;
    // PCM bytes handed out since the start.
    std::uint64_t decodedPosition_ = 0;
    bool end_ = false;
    std::vector<std::uint8_t> source_;
    std::uint32_t chunkSize_ = 0;
    std::uint32_t buffered_ = 0;
    std::vector<std::uint8_t> decoded_;
    std::uint32_t readOffset_ = 0;
    // Decoded bytes still to drop after a seek into a block.
    std::uint64_t skip_ = 0;
};

} // namespace zolib2
