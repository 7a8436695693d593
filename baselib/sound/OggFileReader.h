// Ogg Vorbis files, and the Ogg entries of wave archives: decoded to 16-bit
// PCM through the platform's Vorbis decoder, which reads only inside the
// file's range.
#pragma once

#include "baselib/platform/VorbisDecoder.h"
#include "baselib/sound/WaveReader.h"
#include "baselib/stream/File.h"

#include <memory>

namespace zolib2 {

class OggFileReader : public WaveReader {
public:
    OggFileReader();
    ~OggFileReader() override;

    bool open(const char* path);
    // The Ogg file that lies from base to base + length inside file; no read
    // goes beyond it. False for anything but a seekable Vorbis stream.
    bool openRange(std::unique_ptr<File> file, std::uint64_t base, std::uint64_t length);

    void close() override;
    bool isOpen() const override { return decoder_.isOpen(); }
    bool read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead) override;
    bool seek(std::uint32_t sample) override;
    std::uint32_t tell() const override;
    bool isEnd() const override { return end_; }
    PcmWaveFormat getFormat() const override { return format_; }
    // All chained bitstreams together.
    std::uint32_t length() const override { return length_; }

private:
    // The byte range the decoder sees as its whole file.
    class Range : public platform::VorbisDecoder::Source {
    public:
        std::size_t read(void* buffer, std::size_t bytes) override;
        int seek(std::int64_t offset, int whence) override;
        std::int64_t tell() override;
        int close() override;

        std::unique_ptr<File> file;
        std::uint64_t base = 0;
        std::uint64_t length = 0;
        // Relative to base; kept here so reads can be held inside the range.
        std::uint64_t position = 0;
    };

    Range range_;
    platform::VorbisDecoder decoder_;
    PcmWaveFormat format_;
    std::uint32_t length_ = 0;
    bool end_ = false;
};

} // namespace zolib2
