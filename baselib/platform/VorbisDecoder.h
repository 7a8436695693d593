// Ogg Vorbis decoding through vorbisfile, over a byte source of the
// caller's (a file, or a range of one inside an archive).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zolib2::platform {

class VorbisDecoder {
public:
    // What vorbisfile reads through; the decoder calls close once when it
    // is cleared after a successful open.
    class Source {
    public:
        virtual ~Source() = default;
        // Bytes read, 0 at the end.
        virtual std::size_t read(void* buffer, std::size_t bytes) = 0;
        // whence 0 start, 1 current, 2 end; 0 or -1.
        virtual int seek(std::int64_t offset, int whence) = 0;
        virtual std::int64_t tell() = 0;
        virtual int close() = 0;
    };

    VorbisDecoder();
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // False when the source holds no Vorbis stream; the source is then not
    // closed.
    bool open(Source* source);
    bool isOpen() const { return open_; }
    // Closes the source.
    void clear();

    bool isSeekable() const;
    // Of the first logical bitstream.
    int getChannels() const;
    long getRate() const;
    // Sample frames of all bitstreams together; -1 when unknown.
    std::int64_t getTotalSamples() const;

    // Little-endian signed 16-bit samples: bytes made, 0 at the end, below 0
    // on a decoding error.
    long read(void* buffer, int bytes);
    bool seek(std::int64_t sample);
    std::int64_t tell() const;

private:
    struct File;
    std::unique_ptr<File> file_;
    bool open_ = false;
};

} // namespace zolib2::platform
