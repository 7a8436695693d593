/*
 * Passes writes straight to a strict File without a buffer of its own, so single bytes cost a
 * system call each and callers with much data should write blocks.
 */
#include "baselib/stream/FileOutputStream.h"

namespace zolib2 {

FileOutputStream::FileOutputStream(const char* name) : file_(name, File::Write, File::ShareAutomatic, true) {}

FileOutputStream::~FileOutputStream()
{
    close();
}

std::uint32_t FileOutputStream::write(const void* bytes, std::uint32_t count)
{
    return file_.write(bytes, count);
}

bool FileOutputStream::writeByte(std::uint8_t b)
{
    return file_.write(&b, 1) == 1;
}

void FileOutputStream::close()
{
    file_.close();
}

bool FileOutputStream::isOpen() const
{
    return file_.isOpen();
}

} // namespace zolib2
