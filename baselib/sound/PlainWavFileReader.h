// Uncompressed RIFF WAVE files (format tag 1), and the PCM entries of wave
// archives.
#pragma once

#include "baselib/sound/WaveReader.h"
#include "baselib/stream/File.h"

#include <memory>

namespace zolib2 {

class PlainWavFileReader : public WaveReader {
public:
    PlainWavFileReader() = default;
    ~PlainWavFileReader() override;

    // False when already open, for anything but a PCM WAVE file, and for a
    // block align of 0.
    bool open(const char* path);
    // Adopts a file whose sample data lies at dataOffset; the length is cut
    // to what the file holds. False only for a block align of 0.
    bool openRange(std::unique_ptr<File> file, const PcmWaveFormat& format, std::uint64_t dataOffset,
                   std::uint32_t dataLength);

    void close() override;
    bool isOpen() const override { return file_ != nullptr; }
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead) override;
    bool seek(std::uint32_t sample) override;
    std::uint32_t tell() const override;
    bool isEnd() const override { return file_ && remaining_ == 0; }
    PcmWaveFormat getFormat() const override { return format_; }
    std::uint32_t length() const override;

private:
    std::unique_ptr<File> file_;
    std::uint64_t dataOffset_ = 0;
    std::uint32_t dataLength_ = 0;
    std::uint32_t remaining_ = 0;
    PcmWaveFormat format_;
};

} // namespace zolib2
