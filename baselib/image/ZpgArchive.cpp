/*
 * Turns one entry of an archive file, or an entry already in memory, into an image. The file path
 * reads the eight-byte head, one word of the offset table, the entry's header and then its
 * remaining bytes, checking each position against the file size before going there. The gathered
 * block goes to the same decoder that callers can use directly, which picks a pixel layout and
 * passes a description of it to the picture builder. Bad data and exceptions both end as a null
 * image.
 */
#include "baselib/image/ZpgArchive.h"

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

// Type and pixel size must agree: type 2 with 3 bytes is accepted, type 2 with 4 is not. Type 2
// with a single byte needs the indexed field to tell palette indices from a mask.
std::optional<ArchivePicture::Kind> zpgKind(const ZpgEntryHeader& h)
{
    if (h.type == 2 && h.bytesPerPixel == 3)
        return ArchivePicture::Kind::RGB;
    if (h.type == 6 && h.bytesPerPixel == 4)
        return ArchivePicture::Kind::ARGB;
    if (h.type == 1 && h.bytesPerPixel == 3)
        return ArchivePicture::Kind::SpriteRGB;
    if (h.type == 5 && h.bytesPerPixel == 4)
        return ArchivePicture::Kind::SpriteARGB;
    if (h.type == 2 && h.bytesPerPixel == 1)
        return h.indexed ? ArchivePicture::Kind::Indexed : ArchivePicture::Kind::Mask;
    return std::nullopt;
}

std::unique_ptr<Image> readZpgImage(const char* path, int index)
{
    File file(path, File::Read, File::ShareRead, true);
    if (!file.isOpen())
        return nullptr;
    std::uint8_t head[8];
    file.read(head, 8);
    std::uint32_t count = loadU32(head + 4);
    // The sign of the index is tested before the cast, since a negative one would turn into a huge
    // unsigned number.
    if (loadU32(head) != fourcc("ZPG0") || index < 0 || static_cast<std::uint32_t>(index) >= count)
        return nullptr;

    // Offsets and sizes added in 64 bits and held against the file's size.
    auto fileSize = static_cast<std::uint64_t>(file.size());
    std::uint64_t tableEnd = 8 + 4 * std::uint64_t{count};
    if (tableEnd > fileSize)
        return nullptr;
    std::uint8_t word[4];
    file.seek(8 + 4 * static_cast<long>(static_cast<std::uint32_t>(index)), 0);
    file.read(word, 4);
    // Offsets count from the end of the table: with 3 entries the table ends at 8 + 12 = 20, so a
    // stored offset of 100 means file position 120.
    std::uint64_t entryAt = tableEnd + loadU32(word);
    if (entryAt + ZpgEntryHeader::Size > fileSize)
        return nullptr;
    std::vector<std::uint8_t> entry(ZpgEntryHeader::Size);
    file.seek(static_cast<long>(entryAt), 0);
    file.read(entry.data(), ZpgEntryHeader::Size);
    ZpgEntryHeader header = ZpgEntryHeader::parse(entry.data());
    // Summed in 64 bits so two large sizes cannot wrap to a small total; the limit below exists
    // because the read takes a 32-bit length.
    std::uint64_t rest = std::uint64_t{header.prefixSize} + header.dataSize;
    if (entryAt + ZpgEntryHeader::Size + rest > fileSize || rest > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    // Growing the vector keeps the header bytes, giving the decoder header, prefix and data in one
    // run.
    entry.resize(ZpgEntryHeader::Size + rest);
    file.read(entry.data() + ZpgEntryHeader::Size, static_cast<std::uint32_t>(rest));
    file.close();
    return decodeZpgEntry(entry.data(), entry.size());
}

} // namespace

ZpgEntryHeader ZpgEntryHeader::parse(const std::uint8_t* bytes)
{
    ZpgEntryHeader h;
    h.flags = bytes[0];
    h.indexed = loadU32(bytes + 4);
    h.decodedSize = loadU32(bytes + 8);
    h.prefixSize = loadU32(bytes + 12);
    h.dataSize = loadU32(bytes + 16);
    h.originX = loadI32(bytes + 20);
    h.originY = loadI32(bytes + 24);
    h.width = loadI32(bytes + 28);
    h.height = loadI32(bytes + 32);
    h.type = loadU16(bytes + 36);
    h.bytesPerPixel = loadU16(bytes + 38);
    h.pitch = loadU16(bytes + 40);
    return h;
}

std::unique_ptr<Image> loadZpgImage(const char* path, int index)
{
    try {
        return readZpgImage(path, index);
    } catch (const std::exception&) {
        // Short reads (IOException) and memory exhaustion alike.
    }
    return nullptr;
}

std::unique_ptr<Image> decodeZpgEntry(const std::uint8_t* entry, std::size_t size)
{
    if (size < ZpgEntryHeader::Size)
        return nullptr;
    ZpgEntryHeader h = ZpgEntryHeader::parse(entry);
    if (h.decodedSize == 0)
        return nullptr;
    std::optional<ArchivePicture::Kind> kind = zpgKind(h);
    if (!kind)
        return nullptr;
    // The prefix block is always skipped; the data follows it.
    std::uint64_t start = ZpgEntryHeader::Size + std::uint64_t{h.prefixSize};
    if (start + h.dataSize > size)
        return nullptr;
    // The description points into the caller's entry, which must stay alive until the picture is
    // built.
    ArchivePicture picture{
        *kind,         h.width,   h.height,      h.originX,
        h.originY,     h.pitch,   h.decodedSize, (h.flags & ZpgEntryHeader::Compressed) != 0,
        entry + start, h.dataSize};
    try {
        return buildArchivePicture(picture);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace zolib2
