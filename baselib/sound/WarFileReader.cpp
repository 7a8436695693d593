/*
 * Opens one entry of a "war " archive and plays it through the reader that suits its type. open
 * looks the entry up with readEntry, which leaves the file at the entry's data, then hands the
 * file over to the inner reader. Reading, seeking and format queries are forwarded to that reader,
 * while loop points and loop count come from the archive's entry.
 */
#include "baselib/sound/WarFileReader.h"

#include "baselib/image/LittleEndian.h"
#include "baselib/platform/FourCC.h"
#include "baselib/sound/CompressedWavFileReader.h"
#include "baselib/sound/OggFileReader.h"
#include "baselib/sound/PlainWavFileReader.h"
#include "baselib/sound/WaveFiles.h"

#include <vector>

namespace zolib2 {
namespace {

// The reader of an entry of types 0 and 1: a format and sample data behind
// an 8-byte head, all of it inside the file.
std::unique_ptr<WaveReader> openWaveEntry(std::unique_ptr<File> file, const WarEntry& entry)
{
    // Expects the file at entry.dataOffset, where readEntry leaves it. The head holds the format's
    // size and the sample data's length, so the entry's own dataLength is not used here.
    std::uint8_t head[8];
    if (!wave::readWhole(*file, head, 8))
        return nullptr;
    std::uint32_t formatSize = loadU32(head);
    std::uint32_t dataLength = loadU32(head + 4);
    // The lower bound guarantees the 16 bytes PcmWaveFormat::parse reads; the upper one limits the
    // allocation below.
    if (formatSize < wave::MinFormatSize || formatSize > wave::MaxFormatSize)
        return nullptr;
    std::vector<std::uint8_t> format(formatSize);
    if (!wave::readWhole(*file, format.data(), formatSize))
        return nullptr;
    // An entry at 1000 with an 18-byte format has its samples at 1000 + 8 + 18 = 1026. The sum is
    // 64-bit so that it cannot wrap.
    std::uint64_t dataOffset = std::uint64_t{entry.dataOffset} + 8 + formatSize;
    if ((entry.typeAndFlags & 0xFF) == WarEntry::Pcm) {
        auto reader = std::make_unique<PlainWavFileReader>();
        if (!reader->openRange(std::move(file), PcmWaveFormat::parse(format.data()), dataOffset, dataLength))
            return nullptr;
        return reader;
    }
    auto reader = std::make_unique<CompressedWavFileReader>();
    if (!reader->openRange(std::move(file), format.data(), formatSize, dataOffset, dataLength))
        return nullptr;
    return reader;
}

} // namespace

WarEntry WarEntry::parse(const std::uint8_t* b)
{
    WarEntry e;
    e.dataOffset = loadU32(b);
    e.dataLength = loadU32(b + 4);
    e.loopStart = loadU32(b + 8);
    e.loopEnd = loadU32(b + 12);
    e.loopCount = loadI32(b + 16);
    e.typeAndFlags = loadU32(b + 20);
    return e;
}

WarFileReader::~WarFileReader()
{
    close();
}

bool WarFileReader::readEntry(File& file, int index, WarEntry* entry)
{
    std::uint8_t head[16];
    if (!wave::seekTo(file, 0) || !wave::readWhole(file, head, 16) || loadU32(head) != fourcc("war "))
        return false;
    std::uint32_t headerSize = loadU32(head + 4);
    std::uint32_t count = loadU32(head + 8);
    std::uint32_t stride = loadU32(head + 12);
    if (index < 0 || static_cast<std::uint32_t>(index) >= count || stride < WarEntry::Size)
        return false;
    // headerSize counts from byte 8. With headerSize 8, stride 24 and index 2, the entry is at 8 +
    // 8 + 48 = 64. A larger stride is accepted and its extra bytes are skipped.
    std::uint64_t at = 8 + std::uint64_t{headerSize} + std::uint64_t(index) * stride;
    std::uint8_t bytes[WarEntry::Size];
    if (!wave::seekTo(file, at) || !wave::readWhole(file, bytes, WarEntry::Size))
        return false;
    *entry = WarEntry::parse(bytes);
    // sizeOf answers 0 on failure, so a file of unknown size is refused too. *entry is already
    // overwritten by then.
    return entry->dataOffset < wave::sizeOf(file) && wave::seekTo(file, entry->dataOffset);
}

bool WarFileReader::open(const char* path, int index)
{
    if (isOpen())
        return false;
    std::unique_ptr<File> file = wave::openForReading(path);
    WarEntry entry;
    if (!file || !readEntry(*file, index, &entry))
        return false;
    // An unknown type or a reader that fails to open leaves inner_ null, which the check below
    // turns into failure.
    switch (entry.typeAndFlags & 0xFF) {
    case WarEntry::Pcm:
    case WarEntry::Compressed:
        inner_ = openWaveEntry(std::move(file), entry);
        break;
    case WarEntry::Ogg: {
        auto reader = std::make_unique<OggFileReader>();
        if (reader->openRange(std::move(file), entry.dataOffset, entry.dataLength))
            inner_ = std::move(reader);
        break;
    }
    default:
        break;
    }
    if (!inner_)
        return false;
    // Stored only on success, and close does not clear it.
    entry_ = entry;
    return true;
}

void WarFileReader::close()
{
    inner_.reset();
}

bool WarFileReader::isOpen() const
{
    return inner_ && inner_->isOpen();
}

bool WarFileReader::read(void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead)
{
    if (!inner_) {
        if (bytesRead)
            *bytesRead = 0;
        return false;
    }
    return inner_->read(buffer, bytes, bytesRead);
}

bool WarFileReader::seek(std::uint32_t sample)
{
    return inner_ && inner_->seek(sample);
}

std::uint32_t WarFileReader::tell() const
{
    return inner_ ? inner_->tell() : 0;
}

bool WarFileReader::isEnd() const
{
    // Without an inner reader this reports the end, so a loop that reads until the end stops.
    return !inner_ || inner_->isEnd();
}

PcmWaveFormat WarFileReader::getFormat() const
{
    return inner_ ? inner_->getFormat() : PcmWaveFormat{};
}

std::uint32_t WarFileReader::length() const
{
    return inner_ ? inner_->length() : 0;
}

std::uint32_t WarFileReader::loopEnd() const
{
    // Start 500 with end 0 gives the sound's length in frames as the loop end.
    return entry_.loopEnd > entry_.loopStart ? entry_.loopEnd : length();
}

} // namespace zolib2
