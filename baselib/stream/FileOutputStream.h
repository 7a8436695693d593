// Writes a file, replacing any file of that name. Strict: a short write
// raises IOException. Saves and settings use platform::writeFileAtomically
// instead, so that a failed save never destroys the file it replaces.
#pragma once

#include "baselib/stream/File.h"
#include "baselib/stream/OutputStream.h"

namespace zolib2 {

class FileOutputStream : public OutputStream {
public:
    explicit FileOutputStream(const char* name);
    ~FileOutputStream() override;

    std::uint32_t write(const void* bytes, std::uint32_t count) override;
    bool writeByte(std::uint8_t b) override;
    void close() override;
    virtual bool isOpen() const;

private:
    File file_;
};

} // namespace zolib2
