/*
 * Fetches one picture by index from an archive file and turns its entry into an image.
 * loadIarImage guards readIarImage, which goes from file header to offset table to entry header,
 * then loads the whole entry into memory and passes it to decodeIarEntry. That function also works
 * alone on entry bytes: it parses the header again, maps the flags to a picture kind and leaves
 * copying or decompression to buildArchivePicture. Bad data and standard exceptions both end as
 * null.
 */
#include "baselib/image/IarArchive.h"

#include "baselib/image/ArchivePicture.h"
#include "baselib/image/LittleEndian.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/File.h"

#include <exception>
#include <limits>
#include <optional>
#include <vector>

namespace zolib2 {
namespace {

std::optional<ArchivePicture::Kind> iarKind(std::uint16_t flags)
{
    // The mask drops SkipPrefix and the other bits that do not select a layout: 0x23C becomes 0x3C
    // and is ARGB. Combinations not listed are refused.
    switch (flags & 0x13F) {
    case 0x3C:
        return ArchivePicture::Kind::ARGB;
    case 0x1C:
        return ArchivePicture::Kind::RGB;
    case 0x02:
        return ArchivePicture::Kind::Mask;
    case 0x01:
        return ArchivePicture::Kind::Indexed;
    case 0x11C:
        return ArchivePicture::Kind::SpriteRGB;
    case 0x13C:
        return ArchivePicture::Kind::SpriteARGB;
    default:
        return std::nullopt;
    }
}

std::unique_ptr<Image> readIarImage(const char* path, int index)
{
    File file(path, File::Read, File::ShareRead, true);
    if (!file.isOpen())
        return nullptr;
    std::uint8_t head[32];
    file.read(head, 12);
    std::uint32_t h = loadU32(head + 8);
    // h is checked here because the offset table is located from it.
    if (loadU32(head) != fourcc("iar ") || h < 12)
        return nullptr;
    // The rest of the header is read whatever H says.
    file.read(head + 12, 20);
    std::uint32_t b = loadU32(head + 12);
    std::uint32_t x = loadU32(head + 24);
    std::uint32_t y = loadU32(head + 28);
    if (b < 20 || y > x || index < 0 || static_cast<std::uint32_t>(index) > y)
        return nullptr;

    // Offsets and sizes come from the file: added in 64 bits and held
    // against its size before anything is allocated.
    auto fileSize = static_cast<std::uint64_t>(file.size());
    // The table of 4-byte offsets starts at h + b. With the smallest values allowed, 12 and 20,
    // that is right behind the 32 header bytes, and index 3 is found at 44.
    std::uint64_t tableAt = std::uint64_t{h} + b + 4 * static_cast<std::uint64_t>(index);
    if (tableAt + 4 > fileSize)
        return nullptr;
    std::uint8_t word[4];
    file.seek(static_cast<long>(tableAt), 0);
    file.read(word, 4);
    std::uint64_t entryAt = loadU32(word);
    // The entry's offset counts from the start of the file, and a full entry header must fit
    // behind it.
    if (entryAt + IarEntryHeader::Size > fileSize)
        return nullptr;
    std::vector<std::uint8_t> entry(IarEntryHeader::Size);
    file.seek(static_cast<long>(entryAt), 0);
    file.read(entry.data(), IarEntryHeader::Size);
    IarEntryHeader header = IarEntryHeader::parse(entry.data());
    // The prefix is counted whether or not the flags skip it, since it is stored either way. Two
    // 32-bit sizes can sum past 32 bits, hence the wider type, and the limit below keeps the cast
    // for the read exact.
    std::uint64_t rest = std::uint64_t{header.prefixSize} + header.dataSize;
    if (entryAt + IarEntryHeader::Size + rest > fileSize || rest > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // Growing the vector keeps the header already read, and the read continues right behind it, so
    // the decoder gets one contiguous entry.
    entry.resize(IarEntryHeader::Size + rest);
    file.read(entry.data() + IarEntryHeader::Size, static_cast<std::uint32_t>(rest));
    file.close();
    return decodeIarEntry(entry.data(), entry.size());
}

} // namespace

// Takes no length: the caller must supply Size bytes. Fields are loaded one by one from fixed
// offsets, so the struct's own padding does not matter; bytes 2, 4 to 7, 20 to 23 and 44 to 47 are
// ignored.
IarEntryHeader IarEntryHeader::parse(const std::uint8_t* bytes)
{
    IarEntryHeader h;
    h.flags = loadU16(bytes);
    h.compression = bytes[3];
    h.decodedSize = loadU32(bytes + 8);
    h.prefixSize = loadU32(bytes + 12);
    h.dataSize = loadU32(bytes + 16);
    h.originX = loadI32(bytes + 24);
    h.originY = loadI32(bytes + 28);
    h.width = loadI32(bytes + 32);
    h.height = loadI32(bytes + 36);
    h.pitch = loadI32(bytes + 40);
    return h;
}

std::unique_ptr<Image> loadIarImage(const char* path, int index)
{
    try {
        return readIarImage(path, index);
    } catch (const std::exception&) {
        // Short reads (IOException) and memory exhaustion alike.
    }
    return nullptr;
}

std::unique_ptr<Image> decodeIarEntry(const std::uint8_t* entry, std::size_t size)
{
    if (size < IarEntryHeader::Size)
        return nullptr;
    IarEntryHeader h = IarEntryHeader::parse(entry);
    if (h.width < 0 || h.height < 0 || h.decodedSize == 0 || h.dataSize == 0 || h.compression >= 2 ||
        (h.flags & 0x3F) == 0)
        return nullptr;
    std::optional<ArchivePicture::Kind> kind = iarKind(h.flags);
    if (!kind)
        return nullptr;
    // The payload is what was read behind the header, less the prefix when
    // it is skipped.
    std::uint64_t end = IarEntryHeader::Size + std::uint64_t{h.prefixSize} + h.dataSize;
    // Bytes behind the declared end are tolerated and ignored; a short entry is not.
    if (end > size)
        return nullptr;
    // Without the flag the prefix belongs to the payload. For prefixSize 16 and dataSize 100, the
    // payload is 100 bytes from offset 64 with the flag, and 116 bytes from offset 48 without it.
    std::uint64_t start =
        IarEntryHeader::Size + ((h.flags & IarEntryHeader::SkipPrefix) ? std::uint64_t{h.prefixSize} : 0);
    // The payload pointer borrows from entry, which must stay alive until the picture is built.
    ArchivePicture picture{
        *kind,   h.width,       h.height,           h.originX,     h.originY,
        h.pitch, h.decodedSize, h.compression == 1, entry + start, static_cast<std::size_t>(end - start)};
    // Allocating the decoded block can throw, and callers may come here without going through
    // loadIarImage, so the exception is stopped here too.
    try {
        return buildArchivePicture(picture);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace zolib2
