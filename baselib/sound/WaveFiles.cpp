/*
 * Wraps file access so that an IOException becomes a plain failure value, and finds the format and
 * sample data of a RIFF WAVE file. readRiffWave checks the fixed head, reads the format, has
 * findData walk the chunks behind it, and leaves the file at the first sample byte.
 */
#include "baselib/sound/WaveFiles.h"

#include "baselib/image/LittleEndian.h"
#include "baselib/platform/FourCC.h"
#include "baselib/stream/IOException.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace zolib2::wave {
namespace {

// The offset of the "data" chunk's header, walking from `from` while below
// `limit`.
std::optional<std::uint64_t> findData(File& file, std::uint64_t from, std::uint64_t limit, bool padded,
                                      std::uint32_t* size)
{
    // Each step moves at least 8 bytes on in 64 bits, so the walk ends whatever sizes the chunks
    // claim.
    for (std::uint64_t offset = from; offset < limit && offset + 8 <= sizeOf(file);) {
        std::uint8_t head[8];
        if (!seekTo(file, offset) || !readWhole(file, head, 8))
            return std::nullopt;
        std::uint32_t chunkSize = loadU32(head + 4);
        if (loadU32(head) == fourcc("data")) {
            *size = chunkSize;
            return offset;
        }
        // A chunk of 5 bytes puts the next header 13 bytes on, or 14 with padding.
        offset += std::uint64_t{chunkSize} + 8 + (padded ? chunkSize & 1 : 0);
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<File> openForReading(const char* path)
{
    auto file = std::make_unique<File>(path, File::Read | File::OpenExisting, File::ShareRead, false);
    if (!file->isOpen())
        return nullptr;
    return file;
}

bool readWhole(File& file, void* buffer, std::uint32_t n)
{
    std::uint32_t got = 0;
    // A short read at the end of the file counts as failure here, unlike in readSome.
    return readSome(file, buffer, n, &got) && got == n;
}

bool readSome(File& file, void* buffer, std::uint32_t n, std::uint32_t* got)
{
    try {
        *got = file.read(buffer, n);
        return true;
    } catch (const IOException&) {
        *got = 0;
        return false;
    }
}

bool seekTo(File& file, std::uint64_t offset)
{
    // File::seek takes a long, which is 32 bits on Windows; a larger offset would be cut to a
    // wrong position by the cast.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()))
        return false;
    try {
        file.seek(static_cast<long>(offset), 0);
        return true;
    } catch (const IOException&) {
        return false;
    }
}

std::uint64_t sizeOf(File& file)
{
    try {
        return static_cast<std::uint64_t>(file.size());
    } catch (const IOException&) {
        // Callers compare offsets with this size, so 0 makes their range checks fail.
        return 0;
    }
}

bool readRiffWave(File& file, RiffWave* out)
{
    std::uint8_t head[20];
    if (!seekTo(file, 0) || !readWhole(file, head, 20) || loadU32(head) != fourcc("RIFF") ||
        loadU32(head + 8) != fourcc("WAVE") || loadU32(head + 12) != fourcc("fmt "))
        return false;
    // The RIFF size leaves out its own 8-byte head.
    std::uint64_t limit = std::uint64_t{loadU32(head + 4)} + 8;
    std::uint32_t formatSize = loadU32(head + 16);
    if (formatSize < MinFormatSize || formatSize > MaxFormatSize)
        return false;
    out->format.resize(formatSize);
    if (!readWhole(file, out->format.data(), formatSize))
        return false;
    std::uint64_t first = 20 + std::uint64_t{formatSize};
    std::uint32_t size = 0;
    // The unpadded walk goes first. The two starts differ only for an odd format size: 17 gives 37
    // here and 38 in the padded walk.
    std::optional<std::uint64_t> data = findData(file, first, limit, false, &size);
    if (!data)
        data = findData(file, first + (formatSize & 1), limit, true, &size);
    if (!data)
        return false;
    out->dataOffset = *data + 8;
    // The min keeps the subtraction from going below zero. Data at 44 in a file of 1044 bytes
    // holds 1000, even if the chunk claims 5000.
    std::uint64_t held = sizeOf(file) - std::min(sizeOf(file), out->dataOffset);
    out->dataLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, held));
    return seekTo(file, out->dataOffset);
}

std::unique_ptr<File> openRiffWave(const char* path, RiffWave* out)
{
    std::unique_ptr<File> file = openForReading(path);
    if (!file || !readRiffWave(*file, out))
        return nullptr;
    return file;
}

} // namespace zolib2::wave
