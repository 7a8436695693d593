// Reads a file through a read-ahead buffer. Strict by design: a short read,
// also at the end of the file, raises IOException.
#pragma once

#include "baselib/stream/File.h"
#include "baselib/stream/InputStream.h"

#include <memory>

namespace zolib2 {

class FileInputStream : public InputStream {
public:
    FileInputStream(const char* name, bool strict);
    ~FileInputStream() override;

    std::uint32_t read(void* buffer, std::uint32_t count) override;
    int readByte() override;
    // Seeks over what the read-ahead does not hold instead of reading it.
    std::uint32_t skip(std::uint32_t count) override;
    void close() override;
    virtual bool isOpen() const;

    // Position and size in the file, with the read-ahead taken into account.
    void seek(long offset, int origin);
    std::int64_t tell() const;
    std::int64_t size() const { return file_.size(); }

private:
    static constexpr std::uint32_t BufferSize = 4096;

    std::uint32_t fill();

    File file_;
    bool strict_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint32_t begin_ = 0;
    std::uint32_t end_ = 0;
};

} // namespace zolib2
