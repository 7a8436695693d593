// A file handle with the Windows open modes the system's callers use,
// mapped onto POSIX. Names are native paths: game-data names go through
// platform::resolveGameFile first.
#pragma once

#include <cstdint>
#include <string>

namespace zolib2 {

class File {
public:
    // Mode bits: access, append, and the creation choice in bits 8..32.
    enum Mode : int {
        Read = 1,
        Write = 2,
        Append = 4,
        CreateAlways = 8,
        OpenExisting = 16,
        TruncateExisting = 24,
        CreateNew = 32,
        CreationMask = 0x38,
    };
    // Share bits. Linux has no mandatory share modes; they are accepted and
    // ignored, and files that others read are replaced atomically instead.
    enum Share : int {
        ShareRead = 1,
        ShareWrite = 2,
        ShareAutomatic = 4,
    };

    File() = default;
    File(const char* name, int mode, int share, bool strict);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A failed open leaves the file closed and raises nothing.
    void open(const char* name, int mode, int share);
    // One transfer of n bytes. A failing system call raises IOException;
    // with strict set so does any short transfer.
    std::uint32_t read(void* buffer, std::uint32_t n);
    std::uint32_t write(const void* bytes, std::uint32_t n);
    // origin 0 start, 1 current, 2 end (anything else counts as 0).
    void seek(long offset, int origin);
    // The current position and the size, for readers that check offsets.
    std::int64_t tell() const;
    std::int64_t size() const;
    void close();
    bool isOpen() const { return fd_ >= 0; }
    bool isStrict() const { return strict_; }
    void setStrict(bool strict) { strict_ = strict; }

private:
    int fd_ = -1;
    bool strict_ = false;
};

} // namespace zolib2
